// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// MDS_FOR: maximizes the objective by the multidirectional search.
//
// Arguments:
//   D          double[N], read. The starting point; never written. It is
//              the point of the first objective call.
//   N          int, read. Number of coordinates.
//   V          double[N][N+1] (column-major, leading dimension N), workspace.
//              The simplex; at the top of every iteration column 1 is the
//              best vertex.
//   T          double[N][N+1] (column-major, leading dimension N), workspace.
//              Columns 2..N+1 receive the reflected vertices; column 1 is
//              not used.
//   objective  SearchObjective, called once per trial point.
//   sink       LineSink, written. Receives the termination message.
//
// The whole simplex is reflected through its best vertex; a reflection that
// improves is tried again at twice the length, one that does not is
// replaced by a contraction halfway towards the best vertex. The recorded
// size of the simplex is measured once on the starting simplex and then only
// doubled by a kept expansion and halved by a contraction that improves, so
// a search that no longer improves never passes the size test and runs until
// the objective raises the stop flag. The caller reads back the point the
// objective evaluated last. All comparisons are strict.
#include <cmath>
#include <utility>

#include "numeric/column_major.h"
#include "numeric/maxim.h"
#include "numeric/starting_simplex.h"

namespace dravik {
namespace {

constexpr double kReflection = 2.0;  // T(J) = 2 V(1) - V(J)
constexpr double kExpansion = 2.0;
constexpr double kContraction = 0.5;
constexpr double kTolerance = 1e-05;
constexpr int kStop = 1;

// Evaluates column J of X (leading dimension n); a value above best_value
// makes J the best column. True when the objective raised the stop flag.
bool TryColumn(SearchObjective& objective, double* X, int n, int J,
               double& best_value, int& best_column) {
  int stop = 0;
  const double value = objective.Evaluate(Column(X, n, J), stop);
  if (value > best_value) {
    best_value = value;
    best_column = J;
  }
  return stop == kStop;
}

// Largest 1-norm distance of a vertex from vertex 1.
double LargestEdge(double* V, int n) {
  double size = 0.0;
  for (int J = 2; J <= n + 1; ++J) {
    double distance = 0.0;
    for (int I = 1; I <= n; ++I) {
      distance += std::fabs(Elem(V, n, I, J) - Elem(V, n, I, 1));
    }
    if (distance > size) size = distance;
  }
  return size;
}

}  // namespace

void MDS_FOR(double* D, const int& N, double* V, double* T,
             SearchObjective& objective, LineSink& sink) {
  const int n = N;
  int stop = 0;

  BuildStartingSimplex(D, n, V);
  double best_value = objective.Evaluate(D, stop);
  int best_column = 1;
  if (stop == kStop) return;
  for (int J = 2; J <= n + 1; ++J) {
    if (TryColumn(objective, V, n, J, best_value, best_column)) return;
  }

  double size = LargestEdge(V, n);

  for (;;) {
    if (best_column != 1) {
      for (int I = 1; I <= n; ++I) {
        std::swap(Elem(V, n, I, 1), Elem(V, n, I, best_column));
      }
      best_column = 1;
    }

    double scale = 0.0;
    for (int I = 1; I <= n; ++I) scale += std::fabs(Elem(V, n, I, 1));
    if (scale < 1.0) scale = 1.0;
    if (size / scale < kTolerance) {
      PrintSearchMessage(kInsufficientProgressMessage, sink);
      return;
    }

    for (int J = 2; J <= n + 1; ++J) {
      for (int I = 1; I <= n; ++I) {
        Elem(T, n, I, J) = kReflection * Elem(V, n, I, 1) - Elem(V, n, I, J);
      }
      if (TryColumn(objective, T, n, J, best_value, best_column)) return;
    }

    if (best_column != 1) {
      int expansion_column = 1;
      for (int J = 2; J <= n + 1; ++J) {
        for (int I = 1; I <= n; ++I) {
          Elem(V, n, I, J) = (1.0 - kExpansion) * Elem(V, n, I, 1) +
                             kExpansion * Elem(T, n, I, J);
        }
        if (TryColumn(objective, V, n, J, best_value, expansion_column)) {
          return;
        }
      }
      if (expansion_column == 1) {
        // No expanded vertex beat the best reflected one: keep the reflected
        // simplex, whose size is the size it had.
        for (int J = 2; J <= n + 1; ++J) {
          for (int I = 1; I <= n; ++I) Elem(V, n, I, J) = Elem(T, n, I, J);
        }
      } else {
        best_column = expansion_column;
        size *= kExpansion;
      }
    } else {
      for (int J = 2; J <= n + 1; ++J) {
        for (int I = 1; I <= n; ++I) {
          Elem(V, n, I, J) = (1.0 + kContraction) * Elem(V, n, I, 1) -
                             kContraction * Elem(T, n, I, J);
        }
        if (TryColumn(objective, V, n, J, best_value, best_column)) return;
      }
      if (best_column != 1) size *= kContraction;
    }
  }
}

}  // namespace dravik
