/*
 * Translates between the board's mask bits and tile indexes, and derives direction lists and
 * colour masks from the output records. Callers pass records in tile order; the bit order appears
 * only in the masks.
 */
#include "lightsoutputs.h"

#include <algorithm>
#include <set>

namespace LightsOutputs {

int tileOfBit(int bit)
{
    // Bit 0 gives tile 16 (output 17) and bit 16 gives tile 0 (output 1); bits 8-15 and 24-31 map
    // to themselves.
    if (bit < 8)
        return bit + 16;
    if (bit >= 16 && bit < 24)
        return bit - 16;
    return bit;
}

int bitOfTile(int tile)
{
    // The wiring swaps two groups of eight, so the mapping is its own inverse.
    return tileOfBit(tile);
}

QVector<DirectionEntry> directions(const QVector<PowerOutInfo> &infos)
{
    // Sets drop the repeats, since several outputs share a direction, and keep the numbers
    // ascending.
    std::set<int> vehicle;
    std::set<int> pedestrian;
    std::set<int> section;
    for (const PowerOutInfo &info : infos) {
        if (info.type == 0)
            vehicle.insert(info.direction);
        else if (info.type == 1)
            pedestrian.insert(info.direction);
        else if (info.type == 2)
            section.insert(info.direction);
    }
    QVector<DirectionEntry> list;
    for (int n : vehicle)
        list.append(DirectionEntry(n, 0));
    for (int n : section)
        list.append(DirectionEntry(n, 2));
    for (int n : pedestrian)
        list.append(DirectionEntry(n, 1));
    return list;
}

void addDirectionKeys(uint &mask, const QVector<PowerOutInfo> &infos, int color, int number, int type, bool all)
{
    for (int bit = 0; bit < outputCount; ++bit) {
        const int tile = tileOfBit(bit);
        // A short list is allowed: bits whose tile has no record stay as they were.
        if (tile >= infos.size())
            continue;
        const PowerOutInfo &info = infos.at(tile);
        if (info.color != color)
            continue;
        // With all set, number and type no longer matter, and type 4 counts as used.
        if ((all && info.type != 3) || (info.direction == number && info.type == type))
            mask |= 1u << bit;
    }
}

} // namespace LightsOutputs
