// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The numerical search routines that maximize the error-measuring number.
//
// All of them are free routines over plain arrays: indices are 1-based in
// the argument descriptions, matrices are stored by columns with an explicit
// leading dimension, and nothing is allocated or kept between calls. The
// caller owns every workspace. Termination messages are printed as fixed
// 120-character lines through KIIR into a line sink the caller passes, so
// that the routines never reach the host themselves.
#ifndef DRAVIK_NUMERIC_MAXIM_H
#define DRAVIK_NUMERIC_MAXIM_H

namespace dravik {

// The objective a search maximizes: the penalized error-measuring number at
// x (N doubles); it sets stop to 1 when the search must end at once.
// Whatever the objective needs besides the point (the analysis context) is
// bound in the object by the caller.
class SearchObjective {
 public:
  virtual double Evaluate(double* x, int& stop) = 0;

 protected:
  ~SearchObjective() = default;
};

// Where KIIR's lines go: the caller decides (the search drivers print them
// in the host's command window).
class LineSink {
 public:
  // One line of text, NUL-terminated, without its newline.
  virtual void PrintLine(const char* text) = 0;

 protected:
  ~LineSink() = default;
};

// Length of one message line handed to KIIR.
constexpr int kLineLength = 120;

// The messages the searches end with.
constexpr const char kInsufficientProgressMessage[] =
    "INSUFFICIENT PROGRESS. SEARCH ENDS.";
constexpr const char kRankDeficiencyMessage[] =
    "RANK DEFICIENCY IN SUBROUTINE GRAM. TERMINATE.";
constexpr const char kStageLimitMessage[] =
    "STAGE LIMIT REACHED. SEARCH ENDS.";

// How ROSEN_FOR ended: the objective's stop flag, no progress in a stage
// (or a degenerate direction set), or its last stage.
enum RosenEnd { kRosenStopped = 0, kRosenNoProgress = 1, kRosenStageLimit = 2 };

// How a search ended, as its driver reports it (the searches over a host
// objective end in the first four ways only).
enum class SearchEnd {
  kNoProgress,       // the routine's own convergence test
  kStageLimit,       // the Rosenbrock search ran its last stage
  kEvaluationLimit,  // the budget or the call limit was spent
  kThreshold,        // the number passed the instability threshold
  kFailed,           // an evaluation failed in a way that ends the search
  kStoppedByUser,    // the stop flag came from elsewhere (an interrupt)
};

// The text the toolbox shows for each ending (search_message.cpp).
const char* SearchEndName(SearchEnd end);

// Prints count lines of CH into sink (kiir.cpp).
void KIIR(const char (*CH)[kLineLength], const int& count, const int& length,
          LineSink& sink);

// Copies message into one blank-padded line of kLineLength characters
// (cut at kLineLength) and prints it through KIIR (search_message.cpp).
void PrintSearchMessage(const char* message, LineSink& sink);

// Rosenbrock's method of rotating coordinates (rosen_for.cpp); returns a
// RosenEnd.
int ROSEN_FOR(double* D, const int& N, double* P, double* DEL, double* DOLD,
              double* DSAVE, double* BIGDEL, SearchObjective& objective,
              LineSink& sink);

// Modified Gram-Schmidt orthonormalization of N columns (gram.cpp).
void GRAM(double* S, const int& N, const int& NDIM, int& IFLAG,
          LineSink& sink);

// Nelder-Mead simplex search (nms_for.cpp).
void NMS_FOR(double* D, const int& N, double* FCUR, double* V, double* VBAR,
             int* PTR, SearchObjective& objective, LineSink& sink);

// Multidirectional search (mds_for.cpp).
void MDS_FOR(double* D, const int& N, double* V, double* T,
             SearchObjective& objective, LineSink& sink);

}  // namespace dravik

#endif  // DRAVIK_NUMERIC_MAXIM_H
