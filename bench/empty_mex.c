/* The cheapest mex function a recording call can be compared with: it reads
   nothing and returns as many scalar results as the caller asks for (at
   least one), as a recording call does. */
#include "mex.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  int i;
  int n = nlhs > 0 ? nlhs : 1;
  (void)nrhs;
  (void)prhs;
  for (i = 0; i < n; ++i) plhs[i] = mxCreateDoubleScalar(0.0);
}
