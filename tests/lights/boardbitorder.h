#pragma once

#include <QtTest>

// The controller's mask bit of each output, as the boards are wired: outputs
// 17-24 are bits 0-7, 9-16 bits 8-15, 1-8 bits 16-23 and 25-32 bits 24-31.
// Columns "output" (1-32) and "bit".
inline void addBoardBitOrderRows()
{
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("bit");
    QTest::newRow("output 1") << 1 << 16;
    QTest::newRow("output 8") << 8 << 23;
    QTest::newRow("output 9") << 9 << 8;
    QTest::newRow("output 16") << 16 << 15;
    QTest::newRow("output 17") << 17 << 0;
    QTest::newRow("output 24") << 24 << 7;
    QTest::newRow("output 25") << 25 << 24;
    QTest::newRow("output 32") << 32 << 31;
}
