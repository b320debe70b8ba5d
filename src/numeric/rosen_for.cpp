// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ROSEN_FOR: maximizes the objective by Rosenbrock's method of rotating
// coordinates.
//
// Arguments:
//   D          double[N], read and written. On entry the starting point; the
//              objective is always called on D itself. On exit the best point
//              reached, or, when the objective raised the stop flag, the
//              point of that last evaluation.
//   N          int, read. Number of coordinates.
//   P          double[N][N] (column-major, leading dimension N), workspace.
//              Column I is search direction I; set to the identity on entry.
//   DEL        double[N], workspace. Signed step length along each direction.
//   DOLD       double[N], written. Copy of D at the start of each stage.
//   DSAVE      double[N], workspace. Copy of D before each trial step.
//   BIGDEL     double[N], workspace. Sum of the successful steps along each
//              direction in the current stage.
//   objective  SearchObjective, called once per trial point.
//   sink       LineSink, written. Receives the termination message.
//
// Each stage probes the N directions in turn for a fixed number of sweeps:
// a step that raises the value is kept and tripled, any other step is undone,
// reversed and halved. After a stage the direction set is turned towards the
// stage's total progress and re-orthonormalized. Steps are relative to the
// largest coordinate, so the search scales with the point. The search makes
// at most 1 + kMaxStages * 9 * N objective calls. It returns how it ended
// (RosenEnd); every ending other than the stop flag prints its closing line.
#include <algorithm>
#include <cmath>

#include "numeric/column_major.h"
#include "numeric/maxim.h"

namespace dravik {
namespace {

// Relative initial step (EPS) and sweeps per stage (NITER) of the coarse
// (index 1) and the fine (index 2) precision.
constexpr double kEps[2] = {0.03, 0.001};
constexpr int kNiter[2] = {5, 9};
// Step factor after a success, and after a failure (reverse and halve).
constexpr double kExpansion = 3.0;
constexpr double kFailureFactor = -0.5;
// Once the value exceeds this, the fine precision is used for good: the
// search is close to an instability and takes small careful steps.
constexpr double kSwitchThreshold = 20.0;
constexpr int kMaxStages = 10;
constexpr int kStop = 1;

// Copies the n values of from into to.
void CopyVector(const double* from, int n, double* to) {
  std::copy(from, from + n, to);
}

// Turns the directions towards the progress of the stage: column N becomes
// BIGDEL(N) times itself, then each column J, from N-1 down, BIGDEL(J)
// times itself plus the new column J+1.
void RotateDirections(double* P, int n, const double* BIGDEL) {
  for (int J = 1; J <= n; ++J) Elem(P, n, J, n) *= BIGDEL[n - 1];
  for (int column = n - 1; column >= 1; --column) {
    for (int J = 1; J <= n; ++J) {
      Elem(P, n, J, column) = BIGDEL[column - 1] * Elem(P, n, J, column) +
                              Elem(P, n, J, column + 1);
    }
  }
}

// One sweep of a stage: a trial step along each direction I in turn
// (column I of P, signed length DEL(I)). A step that raises the value is
// kept, added to BIGDEL(I) and tripled; any other is undone, reversed and
// halved. `value` is the value at D. True when the objective raised the
// stop flag (D is then the point of that evaluation).
bool ProbeDirections(double* D, int n, double* P, double* DEL, double* DSAVE,
                     double* BIGDEL, double& value,
                     SearchObjective& objective) {
  int stop = 0;
  for (int I = 1; I <= n; ++I) {
    const double step = DEL[I - 1];
    const double old_value = value;
    CopyVector(D, n, DSAVE);
    for (int J = 1; J <= n; ++J) D[J - 1] += step * Elem(P, n, J, I);
    value = objective.Evaluate(D, stop);
    if (stop == kStop) return true;
    // Only a strict rise is a success: an equal value, and a NaN, are
    // failures, so the value never decreases and never becomes NaN.
    if (value > old_value) {
      BIGDEL[I - 1] += step;
      DEL[I - 1] = kExpansion * step;
    } else {
      DEL[I - 1] = kFailureFactor * step;
      CopyVector(DSAVE, n, D);
      value = old_value;
    }
  }
  return false;
}

// Whether some direction progressed more than `threshold` in the stage. A
// direction whose progress is at most the threshold counts as none; its
// weight is raised to the threshold so that the rotation keeps it.
bool Progressed(double* BIGDEL, int n, double threshold) {
  bool progressed = false;
  for (int I = 1; I <= n; ++I) {
    if (std::fabs(BIGDEL[I - 1]) > threshold) {
      progressed = true;
    } else {
      BIGDEL[I - 1] = threshold;
    }
  }
  return progressed;
}

}  // namespace

int ROSEN_FOR(double* D, const int& N, double* P, double* DEL, double* DOLD,
              double* DSAVE, double* BIGDEL, SearchObjective& objective,
              LineSink& sink) {
  const int n = N;
  for (int J = 1; J <= n; ++J) {
    for (int I = 1; I <= n; ++I) Elem(P, n, I, J) = (I == J) ? 1.0 : 0.0;
  }
  int precision = 1;  // K: index into kEps and kNiter; never goes back to 1.

  int stop = 0;
  double value = objective.Evaluate(D, stop);
  if (stop == kStop) return kRosenStopped;

  for (int stage = 1; stage <= kMaxStages; ++stage) {
    if (value > kSwitchThreshold) precision = 2;
    double largest = 0.0;
    for (int I = 1; I <= n; ++I)
      largest = std::max(largest, std::fabs(D[I - 1]));
    CopyVector(D, n, DOLD);
    const double base_step = kEps[precision - 1] * largest;
    for (int I = 1; I <= n; ++I) {
      BIGDEL[I - 1] = 0.0;
      DEL[I - 1] = base_step;
    }

    for (int sweep = 1; sweep <= kNiter[precision - 1]; ++sweep) {
      if (ProbeDirections(D, n, P, DEL, DSAVE, BIGDEL, value, objective)) {
        return kRosenStopped;
      }
    }

    // No rotation after the last stage; the closing line tells a finished
    // search from one that was cut.
    if (stage == kMaxStages) {
      PrintSearchMessage(kStageLimitMessage, sink);
      return kRosenStageLimit;
    }
    if (n == 1) continue;

    const double threshold = kEps[precision - 1] * base_step;
    if (!Progressed(BIGDEL, n, threshold)) {
      PrintSearchMessage(kInsufficientProgressMessage, sink);
      return kRosenNoProgress;
    }

    RotateDirections(P, n, BIGDEL);
    GRAM(P, n, n, stop, sink);
    if (stop != 0) {
      PrintSearchMessage(kInsufficientProgressMessage, sink);
      return kRosenNoProgress;
    }
  }
  return kRosenStageLimit;  // not reached: the last stage returns above
}

}  // namespace dravik
