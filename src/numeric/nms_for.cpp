// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// NMS_FOR: maximizes the objective by the Nelder-Mead simplex method.
//
// Arguments:
//   D          double[N], read. The starting point; never written. It is
//              the point of the first objective call.
//   N          int, read. Number of coordinates.
//   FCUR       double[N+3], workspace. FCUR(J) is the objective value of
//              column J of V.
//   V          double[N][N+3] (column-major, leading dimension N), workspace.
//              Columns 1..N+1 are the vertices, column N+2 the reflected
//              point, column N+3 the expanded or contracted point.
//   VBAR       double[N], workspace. Centroid of all vertices but the worst.
//   PTR        int[N+1], workspace. The vertex columns ordered by value, best
//              first; always a permutation of 1..N+1.
//   objective  SearchObjective, called once per trial point.
//   sink       LineSink, written. Receives the termination message.
//
// The search ends when the simplex has become small relative to its best
// vertex (a message is printed) or at the first call that raises the stop
// flag. It leaves its final point to the caller, who reads back the point
// the objective evaluated last. All comparisons are strict: a trial point
// that only equals its competitor is not taken, and among equal values the
// vertex ordered first stays first.
#include <cmath>

#include "numeric/column_major.h"
#include "numeric/maxim.h"
#include "numeric/starting_simplex.h"

namespace dravik {
namespace {

constexpr double kReflection = 1.0;
constexpr double kExpansion = 2.0;
constexpr double kContraction = 0.5;
constexpr double kShrink = 0.5;  // shrink halfway towards the best vertex
constexpr double kTolerance = 1e-05;
constexpr int kStop = 1;

// Selection sort of PTR by decreasing value; a later position takes the
// lead only with a strictly larger value, so equal values keep their order.
void SortByDecreasingValue(const double* FCUR, int n, int* PTR) {
  for (int I = 1; I <= n; ++I) {
    int leader = I;
    for (int M = I + 1; M <= n + 1; ++M) {
      if (FCUR[PTR[M - 1] - 1] > FCUR[PTR[leader - 1] - 1]) leader = M;
    }
    const int held = PTR[I - 1];
    PTR[I - 1] = PTR[leader - 1];
    PTR[leader - 1] = held;
  }
}

// Moves the vertex W, whose new value is FCUR(W), from the last place of
// the ordering to behind the last vertex whose value is at least as large.
void InsertWorstVertex(const double* FCUR, int n, int* PTR) {
  const int W = PTR[n];
  int place = n + 1;
  while (place > 1 && FCUR[PTR[place - 2] - 1] < FCUR[W - 1]) {
    PTR[place - 1] = PTR[place - 2];
    --place;
  }
  PTR[place - 1] = W;
}

// Largest 1-norm distance of a vertex from the best one, relative to the
// 1-norm of the best vertex (at least 1).
double RelativeSize(double* V, int n, const int* PTR) {
  double size = 0.0;
  for (int J = 2; J <= n + 1; ++J) {
    double distance = 0.0;
    for (int I = 1; I <= n; ++I) {
      distance += std::fabs(Elem(V, n, I, PTR[J - 1]) - Elem(V, n, I, PTR[0]));
    }
    if (distance > size) size = distance;
  }
  double scale = 0.0;
  for (int I = 1; I <= n; ++I) scale += std::fabs(Elem(V, n, I, PTR[0]));
  if (scale < 1.0) scale = 1.0;
  return size / scale;
}

// FCUR(J) = the objective at column J of V; true when it raised the stop
// flag.
bool EvaluateColumn(SearchObjective& objective, double* V, int n, int J,
                    double* FCUR) {
  int stop = 0;
  FCUR[J - 1] = objective.Evaluate(Column(V, n, J), stop);
  return stop == kStop;
}

// VBAR = the centroid of the vertices PTR(1..n), all but the worst.
void Centroid(double* V, int n, const int* PTR, double* VBAR) {
  for (int I = 1; I <= n; ++I) {
    double sum = 0.0;
    for (int J = 1; J <= n; ++J) sum += Elem(V, n, I, PTR[J - 1]);
    VBAR[I - 1] = sum / n;
  }
}

// Column `to` of V = a * column `from` of V + b * VBAR.
void Combine(double* V, int n, int to, double a, int from, double b,
             const double* VBAR) {
  for (int I = 1; I <= n; ++I) {
    Elem(V, n, I, to) = a * Elem(V, n, I, from) + b * VBAR[I - 1];
  }
}

}  // namespace

void NMS_FOR(double* D, const int& N, double* FCUR, double* V, double* VBAR,
             int* PTR, SearchObjective& objective, LineSink& sink) {
  const int n = N;
  const int reflected = n + 2;
  const int trial = n + 3;
  int stop = 0;

  BuildStartingSimplex(D, n, V);
  for (int J = 1; J <= n + 1; ++J) PTR[J - 1] = J;
  FCUR[0] = objective.Evaluate(D, stop);
  if (stop == kStop) return;
  for (int J = 2; J <= n + 1; ++J) {
    if (EvaluateColumn(objective, V, n, J, FCUR)) return;
  }

  bool full_sort = true;
  for (;;) {
    if (full_sort) SortByDecreasingValue(FCUR, n, PTR);

    if (RelativeSize(V, n, PTR) < kTolerance) {
      PrintSearchMessage(kInsufficientProgressMessage, sink);
      return;
    }

    Centroid(V, n, PTR, VBAR);

    const int worst = PTR[n];
    for (int I = 1; I <= n; ++I) {
      Elem(V, n, I, reflected) = (1.0 + kReflection) * VBAR[I - 1] -
                                 kReflection * Elem(V, n, I, worst);
    }
    if (EvaluateColumn(objective, V, n, reflected, FCUR)) return;
    int new_vertex = reflected;

    if (FCUR[reflected - 1] > FCUR[PTR[n - 1] - 1]) {
      if (FCUR[reflected - 1] > FCUR[PTR[0] - 1]) {
        Combine(V, n, trial, kExpansion, reflected, 1.0 - kExpansion, VBAR);
        if (EvaluateColumn(objective, V, n, trial, FCUR)) return;
        if (FCUR[trial - 1] > FCUR[reflected - 1]) new_vertex = trial;
      }
    } else {
      // Contract on the side of the better of the worst vertex and its
      // reflection.
      const int base =
          FCUR[reflected - 1] > FCUR[worst - 1] ? reflected : worst;
      Combine(V, n, trial, kContraction, base, 1.0 - kContraction, VBAR);
      if (EvaluateColumn(objective, V, n, trial, FCUR)) return;
      if (FCUR[trial - 1] > FCUR[base - 1]) {
        new_vertex = trial;
      } else {
        const int best = PTR[0];
        for (int J = 2; J <= n + 1; ++J) {
          const int vertex = PTR[J - 1];
          for (int I = 1; I <= n; ++I) {
            Elem(V, n, I, vertex) =
                kShrink * (Elem(V, n, I, best) + Elem(V, n, I, vertex));
          }
          if (EvaluateColumn(objective, V, n, vertex, FCUR)) return;
        }
        full_sort = true;
        continue;
      }
    }

    for (int I = 1; I <= n; ++I) {
      Elem(V, n, I, worst) = Elem(V, n, I, new_vertex);
    }
    FCUR[worst - 1] = FCUR[new_vertex - 1];
    InsertWorstVertex(FCUR, n, PTR);
    full_sort = false;
  }
}

}  // namespace dravik
