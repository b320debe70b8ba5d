// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The shared part of every analysis object: the constraint list, the
// instability test and the evaluation count of a search.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graph/constraint_list.h"
#include "analysis/round_base.h"
#include "session/context.h"
#include "base/exception.h"
#include "base/memory.h"
#include "session/gateway_fixture.h"

namespace dravik::testing {
namespace {

// An analysis object whose number is set by the test.
class FixedRound final : public CRoundBase {
 public:
  FixedRound(double threshold, int32_t inputs)
      : CRoundBase(1, threshold), m_nInputs(inputs) {}
  double Evaluate(double*, CAnalysisContext&) override { return value; }
  void ClearResult() override { value = 0.0; }
  void SetData(double*, int32_t, bool) override {}
  int32_t GetDataSize() const override { return m_nInputs; }
  int32_t GetOutputCount() const override { return 1; }
  int32_t GetData(double*) const override { return m_nInputs; }
  void GetOutputValues(double*, double*) const override {}
  double GetResult() const override { return value; }
  int32_t GetInputCount() const override { return m_nInputs; }
  int32_t GetOperationCount(int32_t) const override { return 1; }
  void GetGraphArrays(GraphArrays&, int32_t) const override {}
  HostPtr<CRoundBase> Clone() const override {
    return MakeHost<FixedRound>(*this);
  }

  double value = 0.0;

 private:
  int32_t m_nInputs;
};

class RoundBaseTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    context = New<CDravik>();
  }
  void TearDown() override {
    Delete(context);
    HostTest::TearDown();
  }
  // The code of the record EvaluatePenalized raised, or -1.
  int Penalized(FixedRound& round, double& penalty) {
    try {
      round.EvaluatePenalized(nullptr, penalty, *context);
    } catch (const CException& f) {
      return f.m_nCode;
    }
    return -1;
  }
  CDravik* context = nullptr;
};

TEST_F(RoundBaseTest, InstabilityNeedsAPositiveThresholdAFeasiblePointAndALargerValue) {
  struct Case {
    double threshold;
    double value;
    double constraint;  // NaN: none reported
    int code;
  };
  const double none = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {0.0, 1e300, none, -1}, {1.0, 1.0, none, -1}, {1.0, 1.5, none, 31},
      {1.0, 1.5, 0.0, -1},    {1.0, 1.5, 0.5, 31},  {-1.0, 5.0, none, -1},
  };
  for (const Case& c : cases) {
    FixedRound round(c.threshold, 2);
    round.value = c.value;
    round.Constraints().Empty();
    round.Constraints().Append(0.0);  // makes room for one value
    round.Constraints().Empty();
    if (!std::isnan(c.constraint)) round.Constraints().Append(c.constraint);
    double penalty = 0.0;
    EXPECT_EQ(Penalized(round, penalty), c.code) << c.threshold << " " << c.value;
    EXPECT_EQ(penalty, std::isnan(c.constraint) ? 1.0 : std::fmin(1.0, c.constraint));
  }
}

TEST_F(RoundBaseTest, ProgressEveryFiveNAndCallLimitAfter200N) {
  FixedRound round(0.0, 3);
  round.value = 0.25;
  std::vector<int> progress;
  int first_limit = 0;
  int headers = 0;
  for (int i = 1; i <= 605; ++i) {
    try {
      round.CountEvaluation();
    } catch (const CException& f) {
      if (f.m_nCode == kProgress) {
        progress.push_back(f.m_nCount);
        headers += f.m_bFirst ? 1 : 0;
      }
      if (f.m_nCode == kCallLimit && first_limit == 0) first_limit = f.m_nCount;
    }
  }
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress[0], 15);
  EXPECT_EQ(progress[1], 30);
  EXPECT_EQ(headers, 1);
  EXPECT_EQ(first_limit, 601);
  round.ResetSearch();
  EXPECT_EQ(round.Evaluations(), 0);
}

TEST_F(RoundBaseTest, NoInputsMeansNoPeriodAndNoLimit) {
  FixedRound round(0.0, 0);
  for (int i = 0; i < 1000; ++i) EXPECT_NO_THROW(round.CountEvaluation());
  EXPECT_EQ(round.Evaluations(), 1000);
}

TEST_F(RoundBaseTest, ConstraintListCountsFirstThenStores) {
  CConstraintList list;
  list.Append(0.25);
  list.Append(3.0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.StoredCount(), 0);
  EXPECT_EQ(list.MinValue(), 1.0);  // nothing stored yet
  list.Empty();
  EXPECT_EQ(list.Capacity(), 2);
  list.Append(0.25);
  list.Append(std::numeric_limits<double>::quiet_NaN());
  list.Append(0.5);  // grows to twice the capacity
  EXPECT_EQ(list.Capacity(), 4);
  EXPECT_EQ(list.MinValue(), 0.25);
  CConstraintList copy(list);
  EXPECT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.MinValue(), 0.25);
  list.Empty();
  EXPECT_EQ(list.MinValue(), 1.0);
}

}  // namespace
}  // namespace dravik::testing
