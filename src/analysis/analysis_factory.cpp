#include "analysis/analysis_factory.h"

#include "gateway/exception.h"

namespace dravik {

CRoundBase* NewAnalysis(bool /*matrix*/, bool /*graph_driven*/, double* /*data*/,
                        int32_t /*n*/, int32_t /*measure*/,
                        double /*threshold*/, int32_t /*algorithms*/) {
  throw CException("dravik:notBuilt",
                   "This build of dravik has no analysis object yet.");
}

}  // namespace dravik
