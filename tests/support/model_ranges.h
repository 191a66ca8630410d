#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "model/input_fields.h"

namespace trellis::testkit {

inline bool isWholeWithin(float value, float lowest, float highest) {
    return value >= lowest && value <= highest && std::trunc(value) == value;
}

// A single division of two exact operands is the single nearest to the
// quotient, so these are the hundred values a turnover field can hold.
inline bool isTenthsFigure(float value) {
    for (int tenths = 0; tenths <= 99; ++tenths) {
        if (value == static_cast<float>(tenths) / 10.0f) return true;
    }
    return false;
}

// What a field can hold, whatever the keys typed into it: as many digits as
// its pattern has places, a minus sign taking one of them in a signed field.
inline bool fieldCanHold(FieldKind kind, std::string_view pattern, float value) {
    int places = 0;
    float largest = 0;
    for (char c : pattern) {
        if (c != '#') continue;
        ++places;
        largest = largest * 10 + 9;
    }
    switch (kind) {
    case FieldKind::Whole: return isWholeWithin(value, 0, largest);
    case FieldKind::Signed: return isWholeWithin(value, -std::floor(largest / 10), largest);
    case FieldKind::Tenths: return places == 2 && isTenthsFigure(value);
    }
    return false;
}

// One input of the model, read through the member its field fills.
struct ModelRange {
    const char* name = "";
    float OpeningBalance::*amount = nullptr;
    float Assumptions::*assumption = nullptr;
    FieldKind kind = FieldKind::Whole;
    std::string_view pattern{};

    float read(const ProjectionModel& model) const {
        return amount ? model.opening.*amount : model.assumptions.*assumption;
    }
    bool holds(float value) const { return fieldCanHold(kind, pattern, value); }
};

// What each input field can hold, for every field of both input screens.
inline constexpr auto modelRanges = [] {
    std::array<ModelRange, openingFields.size() + assumptionFields.size()> ranges{};
    std::size_t next = 0;
    for (const OpeningField& field : openingFields) {
        ranges[next++] = {.name = field.name, .amount = field.value, .kind = field.kind, .pattern = field.pattern};
    }
    for (const AssumptionInput& field : assumptionFields) {
        ranges[next++] = {.name = field.name, .assumption = field.value, .kind = field.kind, .pattern = field.pattern};
    }
    return ranges;
}();

}  // namespace trellis::testkit
