// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "search/objective.h"

#include "analysis/interruption.h"
#include "analysis/round_base.h"
#include "search/search_context.h"
#include "base/exception.h"

namespace dravik {
namespace {

// Evaluates through `evaluate`, then turns failures into value and flags.
template <class Evaluate>
double Penalized(Evaluate evaluate, int& stop, CSearchContext& context,
                 EvaluationOutcome* outcome) {
  EvaluationOutcome local;
  EvaluationOutcome& out = outcome != nullptr ? *outcome : local;
  out = EvaluationOutcome();
  CRoundBase& round = *context.Round();
  stop = 0;
  double value = 0.0;
  double penalty = 1.0;
  try {
    value = evaluate(round, penalty);
  } catch (CException& failure) {
    if (IsInterruption(failure)) {
      // Not a failure of the point: the search ends, as on an interrupt
      // between evaluations, and the point is not counted.
      stop = 1;
      context.SetStopped();
      out.interrupted = true;
      return 0.0;
    }
    value = 0.0;
    penalty = 1.0;
    const int32_t code = failure.m_nCode;
    int decision = context.Report(failure);
    if (decision < 0) {
      value = round.GetResult();
      penalty = round.Constraints().MinValue();
      stop = 1;
      context.SetStopped();
      out.instability = true;
    } else {
      if (code != kInstability) out.failure = code;
      if (decision > 0) {
        stop = 1;
        context.SetFailed();
      }
    }
  }
  out.penalty = penalty;
  try {
    round.CountEvaluation();
  } catch (CException& report) {
    if (context.Report(report) != 0) {
      stop = 1;
      context.SetStopped();
      out.limit = true;
    }
  }
  return penalty * value;
}

}  // namespace

double Objective(double* x, int& stop, CSearchContext& context,
                 EvaluationOutcome* outcome) {
  Require(context.Round() != nullptr, "Objective: no analysis object");
  return Penalized(
      [&](CRoundBase& round, double& penalty) {
        return round.EvaluatePenalized(x, penalty, context);
      },
      stop, context, outcome);
}

double CurrentObjective(int& stop, CSearchContext& context) {
  Require(context.Round() != nullptr, "CurrentObjective: no analysis object");
  return Penalized(
      [&](CRoundBase& round, double& penalty) {
        context.RethrowPending();
        return round.EvaluateRecorded(penalty, context);
      },
      stop, context, nullptr);
}

}  // namespace dravik
