#pragma once

#include "lightsrecords.h"

#include <QVector>

// The 32 outputs of the lights controller in its 32-bit output masks. The
// board order puts outputs 1-8 in bits 16-23, 9-16 in bits 8-15, 17-24 in
// bits 0-7 and 25-32 in bits 24-31; every mask of the kind uses it.
namespace LightsOutputs {

constexpr int outputCount = 32;

// The tile index (output - 1) whose state bit b carries.
int tileOfBit(int bit);
// The bit of the output at tile index.
int bitOfTile(int tile);

// The distinct (number, type) pairs of the outputs of type 0, 1 and 2: vehicle
// directions by number, then sections, then pedestrian directions.
QVector<DirectionEntry> directions(const QVector<PowerOutInfo> &infos);

// ORs into mask the bits of the outputs of the colour that either belong to
// the direction (number and type) or, with all, are of any used type.
void addDirectionKeys(uint &mask, const QVector<PowerOutInfo> &infos, int color, int number, int type, bool all);

} // namespace LightsOutputs
