// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The classic sweep beside ADOL-C and beside compiled straight-line code.
//
// For every size (operations) and output count the same generated graph is
//   - evaluated and differentiated by ROUND1_FOR with measure code 0, then
//     with codes 1 ("JWE") and 2 ("WKE");
//   - taped once by ADOL-C and run as zos_forward followed by fos_reverse
//     (one output) or fov_reverse with one weight vector per output;
//   - at the sizes given with --floor, evaluated by C code generated from the
//     graph and compiled with the system compiler (the floor of evaluation).
// The contenders run in turn inside each repetition, so that all of them see
// the same machine state; every repetition times a batch of calls long enough
// to be read reliably, and min and median over the repetitions are printed.
//
// Output: one line per measurement, tab-separated, meant for bench/run:
//   sweep OPS OUTPUTS WHAT MIN_NS MEDIAN_NS NERR   (ns per operation*output)
//   tape OPS BYTES_OPS BYTES_LOCS BYTES_VALS BYTES_TAYLOR TAPING_NS_PER_OP
//   floor OPS MIN_NS MEDIAN_NS                     (ns per operation)
//   check OPS OUTPUTS REL_DIFF     (dravik vs ADOL-C dy/dx, relative to max)
//
// Usage: bench_sweep [--ops N,N,..] [--outputs N,N,..] [--reps R]
//                    [--batch-ms T] [--floor N,N,..] [--workdir DIR]
//                    [--reference-max OPS] [--measure-max OPS*OUTPUTS]
//                    [--window W]
// The streamed sweep (ROUND1_STREAM, rows stream0/acc0, with code 2
// stream2/acc2) runs at every size; the reference kernel only up to
// --reference-max operations, code 2 only up to --measure-max
// operations*outputs. --window 1 draws every left operand from the node
// just before, so that every operation reaches the last output (the default
// graph leaves most operations dead, and the streamed sweep passes dead
// operations by while ADOL-C's reverse sweep runs over them).
//        bench_sweep --emit OPS,OUTPUTS FILE
//        bench_sweep --graph FILE REPS BATCH_MS
// --emit writes the graph of that size as text for the Octave benchmarks:
// "nvary nodes outputs", then one "left code right" line per node (zeros
// for the inputs), the output nodes and the data point. --graph reads a
// graph in that format (as the Octave benchmark exports a recorded one) and
// times ROUND1_FOR with measure code 2 on it:
//   graph OPS MIN_US MEDIAN_US NERR               (microseconds per call)
//        bench_sweep --peak OPS,OUTPUTS,WINDOW WHAT
// --peak measures the resident memory of one whole evaluation of the graph
// of that size and operand window (1: no dead operation) by one contender,
// WHAT one of stream (ROUND1_STREAM, plain), acc (double-double), adolc
// (zos_forward + fos_reverse / fov_reverse): the peak resident set during
// the evaluation (the peak is reset just before it) less the resident set
// at the start of the process, so it counts what the evaluation holds: for
// dravik the graph, the values, the local partials, the slot table and the
// slots; for ADOL-C its tape (operations, locations, constants), the values
// it keeps for the reverse sweep and its own work arrays (the generated
// graph itself is freed after taping). Run each contender in a process of
// its own:
//   peak OPS OUTPUTS WHAT BYTES_PER_OPERATION
#include <adolc/adolc.h>
#include <dlfcn.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "numeric/round1.h"
#include "numeric/round1_stream.h"
#include "generated_graph.h"

namespace {

using dravik::bench::GeneratedGraph;
using Clock = std::chrono::steady_clock;

std::vector<int> ParseList(const char* text) {
  std::vector<int> out;
  const char* p = text;
  while (*p != '\0') {
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    if (end == p) break;
    out.push_back(static_cast<int>(v));
    p = *end == ',' ? end + 1 : end;
  }
  return out;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

double Min(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}

// Times `batch` calls of f and returns seconds per call.
template <class F>
double TimeBatch(F&& f, long batch) {
  const auto start = Clock::now();
  for (long i = 0; i < batch; ++i) f();
  const std::chrono::duration<double> d = Clock::now() - start;
  return d.count() / static_cast<double>(batch);
}

// The number of calls that take about `ms` milliseconds.
template <class F>
long BatchFor(F&& f, double ms) {
  const double once = TimeBatch(f, 1);
  const double per = std::max(once, 1e-9);
  return std::max(1L, static_cast<long>(ms * 1e-3 / per));
}

// ROUND1_FOR with its buffers, sized as the classic analysis sizes them.
struct Sweep {
  const GeneratedGraph& g;
  int nfind;
  int npick;
  int ld;
  std::vector<double> value, derivs, wgtlft, wgtrgt;
  std::vector<int> ndcol;
  double result = 0.0;
  int nerr = 0;

  Sweep(const GeneratedGraph& graph, int outputs, int measure)
      : g(graph), nfind(outputs), npick(measure) {
    ld = std::max(g.nodes, g.nvary + 2 * nfind);
    value.assign(static_cast<std::size_t>(ld), 0.0);
    derivs.assign(static_cast<std::size_t>(ld) * static_cast<std::size_t>(nfind),
                  0.0);
    wgtlft.assign(static_cast<std::size_t>(ld), 0.0);
    wgtrgt.assign(static_cast<std::size_t>(ld), 0.0);
    ndcol.assign(static_cast<std::size_t>(nfind), 0);
  }

  void operator()() {
    static const double cons[1] = {0.0};
    const int nop[2] = {g.nodes, ld};
    const int no_split = 0;
    const int no_copy = 0;
    std::copy(g.data.begin(), g.data.end(), value.begin());
    dravik::ROUND1_FOR(value.data(), derivs.data(), cons, result, nop,
                       g.nlop.data(), g.noper.data(), g.nrop.data(),
                       g.ndxout.data(), g.nvary, nfind, npick, no_split, nerr,
                       wgtlft.data(), wgtrgt.data(), ndcol.data(), no_copy,
                       nullptr, nullptr);
  }
};

// ROUND1_STREAM as the classic analysis runs it: the slot table of the graph
// (built in every call, as the analysis builds it at every evaluation),
// then the streamed evaluation in the plain or the double-double stage.
struct Stream {
  const GeneratedGraph& g;
  int nfind;
  int npick;
  int mode;
  int ldd;
  int nslot = 0;
  std::vector<double> value, d, wgtlft, wgtrgt, work;
  std::vector<int> iwork, ndcol;
  double result = 0.0;
  int nerr = 0;

  Stream(const GeneratedGraph& graph, int outputs, int measure, int stage)
      : g(graph), nfind(outputs), npick(measure), mode(stage) {
    const std::size_t nodes = static_cast<std::size_t>(g.nodes);
    ldd = static_cast<int>(dravik::Round1StreamRows(g.nvary, nfind));
    value.assign(nodes, 0.0);
    // The local partials in double, as far as the stage writes them: every
    // node's when it keeps them (in both stages), else the elementary
    // operations' only (none in these graphs).
    std::size_t partials = 1;
    if (dravik::Round1StreamKeepsPartials(mode)) partials = nodes;
    if ((mode & dravik::kStreamFormPartials) != 0) {
      for (std::size_t i = 0; i < nodes; ++i) {
        if (dravik::IsElementary(dravik::OperatorMagnitude(g.noper[i]))) {
          ++partials;
        }
      }
    }
    wgtlft.assign(partials, 0.0);
    wgtrgt.assign(partials, 0.0);
    d.assign(static_cast<std::size_t>(ldd) * static_cast<std::size_t>(nfind),
             0.0);
    iwork.assign(2 * nodes + 2, 0);
    ndcol.assign(static_cast<std::size_t>(nfind), 0);
    Slots();
    work.assign(static_cast<std::size_t>(
                    dravik::Round1StreamWork(g.nodes, nslot, nfind, mode)),
                0.0);
  }

  // The count of slots (done once per graph, as the analysis keeps it from
  // one evaluation to the next).
  void Slots() {
    nslot = dravik::ROUND1_SLOTS(g.nodes, g.nlop.data(), g.noper.data(),
                                 g.nrop.data(), g.ndxout.data(), g.nvary,
                                 nfind, iwork.data());
  }

  // Bytes the evaluation works in beyond the graph itself.
  long long Bytes() const {
    return 8LL * static_cast<long long>(value.size() + wgtlft.size() +
                                        wgtrgt.size() + d.size() +
                                        work.size()) +
           4LL * dravik::Round1StreamIntWork(g.nodes, nslot);
  }

  void operator()() {
    static const double cons[1] = {0.0};
    const int no_split = 0;
    const int no_copy = 0;
    std::copy(g.data.begin(), g.data.end(), value.begin());
    dravik::ROUND1_STREAM(value.data(), cons, result, g.nodes, g.nlop.data(),
                          g.noper.data(), g.nrop.data(), g.ndxout.data(),
                          g.nvary, nfind, npick, no_split, nerr, wgtlft.data(),
                          wgtrgt.data(), ndcol.data(), no_copy, nullptr,
                          nullptr, nslot, iwork.data(), d.data(), ldd,
                          work.data(), mode, nullptr);
  }
};

// The graph taped by ADOL-C, and its forward and reverse runs.
struct Adolc {
  short tag;
  int n;
  int m;
  std::vector<double> x, y, u, z;
  std::vector<double> umat, zmat;
  std::vector<double*> urows, zrows;
  double taping_seconds = 0.0;

  Adolc(const GeneratedGraph& g, int outputs, short t)
      : tag(t), n(g.nvary), m(outputs) {
    x = g.data;
    y.assign(static_cast<std::size_t>(m), 0.0);
    u.assign(static_cast<std::size_t>(m), 1.0);
    z.assign(static_cast<std::size_t>(n), 0.0);
    umat.assign(static_cast<std::size_t>(m) * static_cast<std::size_t>(m), 0.0);
    zmat.assign(static_cast<std::size_t>(m) * static_cast<std::size_t>(n), 0.0);
    for (int p = 0; p < m; ++p) {
      umat[static_cast<std::size_t>(p) * static_cast<std::size_t>(m) +
           static_cast<std::size_t>(p)] = 1.0;
      urows.push_back(umat.data() + static_cast<std::size_t>(p) *
                                        static_cast<std::size_t>(m));
      zrows.push_back(zmat.data() + static_cast<std::size_t>(p) *
                                        static_cast<std::size_t>(n));
    }
    Tape(g);
  }

  // Tapes the graph keeping only the operand window alive, as a program
  // computing it would; buffers are large enough to keep the tape in core.
  void Tape(const GeneratedGraph& g) {
    const auto start = Clock::now();
    const unsigned big = static_cast<unsigned>(
        std::max<long>(524288L, 4L * static_cast<long>(g.nodes) + 64L));
    // Every location is made before taping begins, so that the tape holds
    // only the program's own operations.
    std::vector<adouble> in(static_cast<std::size_t>(n));
    constexpr int kRing = dravik::bench::kOperandWindow + 1;
    std::vector<adouble> ring(static_cast<std::size_t>(kRing));
    auto node = [&](int k) -> adouble& {
      return k <= n ? in[static_cast<std::size_t>(k - 1)]
                    : ring[static_cast<std::size_t>(k % kRing)];
    };
    // An output keeps a location of its own: ADOL-C seeds the adjoint of a
    // dependent at its location, which the ring would overwrite later.
    std::vector<adouble> outs(static_cast<std::size_t>(m));
    trace_on(tag, 1, big, big, big, big);
    for (int i = 0; i < n; ++i) {
      in[static_cast<std::size_t>(i)] <<= x[static_cast<std::size_t>(i)];
    }
    std::size_t next_out = 0;
    for (int i = n + 1; i <= g.nodes; ++i) {
      const std::size_t at = static_cast<std::size_t>(i - 1);
      const adouble& l = node(g.nlop[at]);
      const adouble& r = node(g.nrop[at]);
      // Assigning the temporary straight to its node lets ADOL-C write the
      // operation's result there: one tape operation per graph operation.
      switch (g.noper[at]) {
        case 1: node(i) = l + r; break;
        case 2: node(i) = l - r; break;
        case 3: node(i) = l * r; break;
        default: node(i) = l / r; break;
      }
      while (next_out < g.ndxout.size() && g.ndxout[next_out] == i) {
        double out = 0.0;
        outs[next_out] = node(i);
        outs[next_out] >>= out;
        ++next_out;
      }
    }
    trace_off();
    const std::chrono::duration<double> d = Clock::now() - start;
    taping_seconds = d.count();
  }

  void operator()() {
    zos_forward(tag, m, n, 1, x.data(), y.data());
    if (m == 1) {
      fos_reverse(tag, m, n, u.data(), z.data());
    } else {
      fov_reverse(tag, m, n, m, urows.data(), zrows.data());
    }
  }

  // dy_p/dx_i after a run.
  double Derivative(int p, int i) const {
    return m == 1 ? z[static_cast<std::size_t>(i)]
                  : zrows[static_cast<std::size_t>(p)][i];
  }
};

// C code of the graph: one statement per operation over a value array, in
// functions of a hundred statements, a hundred per source file (GCC's
// time grows much faster than the size of one translation unit).
bool CompileFloor(const GeneratedGraph& g, const std::string& dir,
                  void (**eval)(double*)) {
  const std::string base = dir + "/floor_" + std::to_string(g.nodes);
  const std::string so_file = base + ".so";
  constexpr int kChunk = 100;
  constexpr int kChunksPerFile = 100;
  const char ops[] = {'?', '+', '-', '*', '/'};
  std::string sources;
  int chunks = 0;
  FILE* f = nullptr;
  for (int i = g.nvary + 1; i <= g.nodes; i += kChunk) {
    if (chunks % kChunksPerFile == 0) {
      if (f != nullptr) std::fclose(f);
      const std::string c_file =
          base + "_" + std::to_string(chunks / kChunksPerFile) + ".c";
      sources += " " + c_file;
      f = std::fopen(c_file.c_str(), "w");
      if (f == nullptr) return false;
    }
    std::fprintf(f, "void floor_part%d(double* v) {\n", chunks++);
    for (int k = i; k < i + kChunk && k <= g.nodes; ++k) {
      const std::size_t at = static_cast<std::size_t>(k - 1);
      std::fprintf(f, "  v[%d] = v[%d] %c v[%d];\n", k, g.nlop[at],
                   ops[g.noper[at]], g.nrop[at]);
    }
    std::fprintf(f, "}\n");
  }
  if (f != nullptr) std::fclose(f);
  const std::string main_file = base + "_main.c";
  f = std::fopen(main_file.c_str(), "w");
  if (f == nullptr) return false;
  for (int c = 0; c < chunks; ++c) {
    std::fprintf(f, "void floor_part%d(double* v);\n", c);
  }
  std::fprintf(f, "void floor_eval(double* v) {\n");
  for (int c = 0; c < chunks; ++c) std::fprintf(f, "  floor_part%d(v);\n", c);
  std::fprintf(f, "}\n");
  std::fclose(f);
  const std::string cmd =
      "cc -O2 -shared -fPIC -o " + so_file + " " + main_file + sources;
  if (std::system(cmd.c_str()) != 0) return false;
  void* lib = dlopen(so_file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) return false;
  void* sym = dlsym(lib, "floor_eval");
  if (sym == nullptr) return false;
  *eval = reinterpret_cast<void (*)(double*)>(sym);
  return true;
}

int Emit(const char* shape, const char* file) {
  const std::vector<int> v = ParseList(shape);
  if (v.size() != 2) return 2;
  const GeneratedGraph g = dravik::bench::Generate(v[0], v[1]);
  FILE* f = std::fopen(file, "w");
  if (f == nullptr) return 1;
  std::fprintf(f, "%d %d %d\n", g.nvary, g.nodes,
               static_cast<int>(g.ndxout.size()));
  for (std::size_t i = 0; i < static_cast<std::size_t>(g.nodes); ++i) {
    std::fprintf(f, "%d %d %d\n", g.nlop[i], g.noper[i], g.nrop[i]);
  }
  for (int k : g.ndxout) std::fprintf(f, "%d\n", k);
  for (double x : g.data) std::fprintf(f, "%.17g\n", x);
  return std::fclose(f) == 0 ? 0 : 1;
}

int TimeGraph(const char* file, int reps, double batch_ms) {
  FILE* f = std::fopen(file, "r");
  if (f == nullptr) return 1;
  GeneratedGraph g;
  int outputs = 0;
  bool ok = std::fscanf(f, "%d %d %d", &g.nvary, &g.nodes, &outputs) == 3;
  for (int i = 0; ok && i < g.nodes; ++i) {
    int l = 0, c = 0, r = 0;
    ok = std::fscanf(f, "%d %d %d", &l, &c, &r) == 3;
    g.nlop.push_back(l);
    g.noper.push_back(c);
    g.nrop.push_back(r);
  }
  for (int j = 0; ok && j < outputs; ++j) {
    int k = 0;
    ok = std::fscanf(f, "%d", &k) == 1;
    g.ndxout.push_back(k);
  }
  for (int i = 0; ok && i < g.nvary; ++i) {
    double x = 0.0;
    ok = std::fscanf(f, "%lf", &x) == 1;
    g.data.push_back(x);
  }
  std::fclose(f);
  if (!ok) return 1;
  Sweep s(g, outputs, 2);
  const long b = BatchFor(s, batch_ms);
  std::vector<double> t;
  for (int r = 0; r < reps; ++r) t.push_back(TimeBatch(s, b));
  std::printf("graph\t%d\t%.4f\t%.4f\t%d\n", g.nodes - g.nvary, Min(t) * 1e6,
              Median(t) * 1e6, s.nerr);
  return 0;
}

// The process's resident set ("VmRSS") or its peak ("VmHWM") in bytes.
long long ResidentBytes(const char* field) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long long kb = -1;
  const std::size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
      kb = std::atoll(line + n + 1);
      break;
    }
  }
  std::fclose(f);
  return kb < 0 ? -1 : kb * 1024;
}

// Resets the peak resident set to the present one (Linux: "5" to
// /proc/self/clear_refs); false where that is not possible.
bool ResetPeak() {
  FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (f == nullptr) return false;
  const bool ok = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && ok;
}

int Peak(const char* shape, const std::string& what) {
  const std::vector<int> v = ParseList(shape);
  if (v.size() != 3) return 2;
  // Large blocks come from and go back to the system at once, so that what
  // the setup freed is not counted as held.
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);
  const long long start = ResidentBytes("VmRSS");
  const int ops = v[0];
  const int nfind = v[1];
  long long peak = -1;
  // Where the peak cannot be reset or read (no /proc), the row says so.
  bool readable = start >= 0;
  if (what == "stream" || what == "acc") {
    const GeneratedGraph g = dravik::bench::Generate(ops, nfind, v[2]);
    Stream st(g, nfind, 0,
              what == "acc" ? dravik::kStreamAccurate : dravik::kStreamPlain);
    st();
    malloc_trim(0);
    readable = readable && ResetPeak();
    st();
    peak = ResidentBytes("VmHWM");
  } else if (what == "adolc") {
    auto g = std::make_unique<GeneratedGraph>(
        dravik::bench::Generate(ops, nfind, v[2]));
    Adolc ad(*g, nfind, 1);
    g.reset();
    ad();
    malloc_trim(0);
    readable = readable && ResetPeak();
    ad();
    peak = ResidentBytes("VmHWM");
  } else {
    return 2;
  }
  if (!readable || peak < 0) {
    std::printf("peak\t%d\t%d\t%s\tnan\n", ops, nfind, what.c_str());
    return 0;
  }
  std::printf("peak\t%d\t%d\t%s\t%.2f\n", ops, nfind, what.c_str(),
              static_cast<double>(peak - start) / ops);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--emit") return Emit(argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "--peak") {
    return Peak(argv[2], argv[3]);
  }
  if (argc == 5 && std::string(argv[1]) == "--graph") {
    return TimeGraph(argv[2], std::atoi(argv[3]), std::atof(argv[4]));
  }
  std::vector<int> sizes = {1000, 10000, 100000, 1000000};
  std::vector<int> outputs = {1, 10, 100};
  std::vector<int> floors = {100000};
  int reps = 7;
  double batch_ms = 30.0;
  std::string workdir = ".";
  // Above these sizes the reference kernel (a node x output matrix) and the
  // measured rows (code 2, ops x outputs) are left out.
  int reference_max = 1000000;
  // Left operands from this many most recent nodes (1: no dead operation).
  int window = dravik::bench::kOperandWindow;
  long long measure_max = 10000000;
  for (int a = 1; a + 1 < argc; a += 2) {
    const std::string key = argv[a];
    if (key == "--ops") sizes = ParseList(argv[a + 1]);
    else if (key == "--outputs") outputs = ParseList(argv[a + 1]);
    else if (key == "--reps") reps = std::atoi(argv[a + 1]);
    else if (key == "--batch-ms") batch_ms = std::atof(argv[a + 1]);
    else if (key == "--floor") floors = ParseList(argv[a + 1]);
    else if (key == "--workdir") workdir = argv[a + 1];
    else if (key == "--reference-max") reference_max = std::atoi(argv[a + 1]);
    else if (key == "--window") window = std::atoi(argv[a + 1]);
    else if (key == "--measure-max") measure_max = std::atoll(argv[a + 1]);
  }
  short tag = 1;
  for (int ops : sizes) {
    for (int nfind : outputs) {
      const GeneratedGraph g = dravik::bench::Generate(ops, nfind, window);
      const bool reference = ops <= reference_max;
      const bool measured =
          static_cast<long long>(ops) * nfind <= measure_max;
      Stream st0(g, nfind, 0, dravik::kStreamPlain);
      Stream acc0(g, nfind, 0, dravik::kStreamAccurate);
      // The same forming the local partials again in the sweep.
      Stream stf0(g, nfind, 0,
                  dravik::kStreamPlain | dravik::kStreamFormPartials);
      Stream accf0(g, nfind, 0,
                   dravik::kStreamAccurate | dravik::kStreamFormPartials);
      Adolc ad(g, nfind, tag++);
      // Agreement of the derivative tables, so that all sides compute the
      // same thing: the streamed sweep against ADOL-C, and (where it runs)
      // the reference kernel against the streamed sweep bit for bit.
      st0();
      ad();
      double diff = 0.0, scale = 0.0;
      for (int p = 0; p < nfind; ++p) {
        for (int i = 0; i < g.nvary; ++i) {
          const double mine = st0.d[static_cast<std::size_t>(p) *
                                        static_cast<std::size_t>(st0.ldd) +
                                    static_cast<std::size_t>(i)];
          diff = std::max(diff, std::fabs(mine - ad.Derivative(p, i)));
          scale = std::max(scale, std::fabs(mine));
        }
      }
      std::printf("check\t%d\t%d\t%.3g\n", ops, nfind,
                  scale > 0.0 ? diff / scale : diff);
      const bool live = window != dravik::bench::kOperandWindow;
      if (nfind == 1 && !live) {
        size_t stats[STAT_SIZE];
        tapestats(ad.tag, stats);
        std::printf("tape\t%d\t%zu\t%zu\t%zu\t%zu\t%.3f\n", ops,
                    stats[NUM_OPERATIONS], stats[NUM_LOCATIONS] * sizeof(locint),
                    stats[NUM_VALUES] * sizeof(double),
                    stats[TAY_STACK_SIZE] * sizeof(double),
                    ad.taping_seconds * 1e9 / ops);
      }
      // Working bytes per operation of the streamed evaluation beyond the
      // graph (12 bytes per operation), plain and double-double stage.
      if (!live) {
        std::printf("streammem\t%d\t%d\t%.2f\t%.2f\t%d\t%.2f\t%.2f\n", ops,
                    nfind, static_cast<double>(st0.Bytes()) / ops,
                    static_cast<double>(acc0.Bytes()) / ops, st0.nslot,
                    static_cast<double>(stf0.Bytes()) / ops,
                    static_cast<double>(accf0.Bytes()) / ops);
      }
      const double per = 1e9 / (static_cast<double>(ops) * nfind);
      // Rows of a graph without dead operations carry the suffix "_live".
      const char* suffix = live ? "_live" : "";
      auto row = [&](const char* what, const std::vector<double>& t, int nerr) {
        std::printf("sweep\t%d\t%d\t%s%s\t%.4f\t%.4f\t%d\n", ops, nfind,
                    what, suffix, Min(t) * per, Median(t) * per, nerr);
      };
      // The contenders in turn inside every repetition.
      struct Contender {
        const char* name;
        std::function<void()> run;
        const int* nerr;
        long batch = 1;
        std::vector<double> t;
      };
      std::vector<Contender> all;
      std::vector<Sweep> refs;
      std::vector<Stream> streams;
      refs.reserve(3);
      streams.reserve(2);
      if (reference) {
        for (int code : {0, 1, 2}) refs.emplace_back(g, nfind, code);
        const char* names[] = {"npick0", "npick1", "npick2"};
        for (std::size_t r = 0; r < refs.size(); ++r) {
          Sweep* sw = &refs[r];
          all.push_back({names[r], [sw]() { (*sw)(); }, &sw->nerr, 1, {}});
        }
      }
      // The count of slots alone (once per graph).
      all.push_back({"slots", [&st0]() { st0.Slots(); }, nullptr, 1, {}});
      all.push_back({"stream0", [&st0]() { st0(); }, &st0.nerr, 1, {}});
      all.push_back({"acc0", [&acc0]() { acc0(); }, &acc0.nerr, 1, {}});
      all.push_back({"streamf0", [&stf0]() { stf0(); }, &stf0.nerr, 1, {}});
      all.push_back({"accf0", [&accf0]() { accf0(); }, &accf0.nerr, 1, {}});
      if (measured) {
        streams.emplace_back(g, nfind, 2, dravik::kStreamPlain);
        streams.emplace_back(g, nfind, 2, dravik::kStreamAccurate);
        Stream* s2 = &streams[0];
        Stream* a2 = &streams[1];
        all.push_back({"stream2", [s2]() { (*s2)(); }, &s2->nerr, 1, {}});
        all.push_back({"acc2", [a2]() { (*a2)(); }, &a2->nerr, 1, {}});
      }
      all.push_back({"adolc", [&ad]() { ad(); }, nullptr, 1, {}});
      for (Contender& c : all) c.batch = BatchFor(c.run, batch_ms);
      for (int r = 0; r < reps; ++r) {
        for (Contender& c : all) c.t.push_back(TimeBatch(c.run, c.batch));
      }
      for (const Contender& c : all) {
        row(c.name, c.t, c.nerr != nullptr ? *c.nerr : 0);
      }
      std::fflush(stdout);
      removeTape(ad.tag, ADOLC_REMOVE_COMPLETELY);
    }
    if (std::find(floors.begin(), floors.end(), ops) != floors.end()) {
      const GeneratedGraph g = dravik::bench::Generate(ops, 1);
      void (*eval)(double*) = nullptr;
      if (!CompileFloor(g, workdir, &eval)) {
        std::printf("floor\t%d\tnan\tnan\n", ops);
        continue;
      }
      std::vector<double> v(static_cast<std::size_t>(g.nodes) + 1, 0.0);
      auto run = [&]() {
        std::copy(g.data.begin(), g.data.end(), v.begin() + 1);
        eval(v.data());
        asm volatile("" : : "r"(v.data()) : "memory");
      };
      const long bf = BatchFor(run, batch_ms);
      std::vector<double> tf;
      for (int r = 0; r < reps; ++r) tf.push_back(TimeBatch(run, bf));
      std::printf("floor\t%d\t%.4f\t%.4f\n", ops, Min(tf) * 1e9 / ops,
                  Median(tf) * 1e9 / ops);
      std::fflush(stdout);
    }
  }
  return 0;
}
