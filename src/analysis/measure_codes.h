// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The measure codes an analysis accepts, and the measures that compare the
// rounding errors with perturbations of the data alone.
#ifndef DRAVIK_ANALYSIS_MEASURE_CODES_H
#define DRAVIK_ANALYSIS_MEASURE_CODES_H

#include <cstdint>
#include <string>

namespace dravik {

// Whether `code` is a measure of an analysis of `algorithms` algorithms (1
// or 2; 0, before any algorithm is chosen, accepts the codes of one). 0, no
// number, is valid for both.
bool IsMeasureCode(int32_t code, int algorithms);

// The valid codes with their names, for a message, made from the measure
// tables ("0 (no number), 1 JWE, ...").
std::string MeasureCodeList(int algorithms);

// The name of a measure of one algorithm ("JWE", ...), or "measure N" text
// in buf when the code has no name.
const char* MeasureName(int32_t code, char* buf, int size);

// Throws failure `code` (a counted failure) with details that say why,
// when measure `measure` of one algorithm compares the rounding errors with
// perturbations of the data alone and there are more outputs than data
// items: the data perturbations then cannot move every combination of the
// outputs, and the measure is not defined. `matrix` names the matrix
// analysis' measures (5, "EXP", is one of them there).
void RequireDataForOutputs(int32_t measure, int32_t outputs, int32_t inputs,
                           bool matrix, int32_t failure);

}  // namespace dravik

#endif  // DRAVIK_ANALYSIS_MEASURE_CODES_H
