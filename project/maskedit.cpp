/*
 * Gathers toggle states in two masks, with m_checked kept a subset of m_shown, for merging into a
 * held mask.
 */
#include "maskedit.h"

void MaskEdit::setShown(int bit, bool checked)
{
    if (bit < 0 || bit > 31)
        return;
    const quint32 mask = quint32(1) << bit;
    m_shown |= mask;
    if (checked)
        m_checked |= mask;
    else
        m_checked &= ~mask;
}

quint32 MaskEdit::appliedTo(quint32 held) const
{
    // Held 1100, shown 0110 and checked 0010 give 1010.
    return (held & ~m_shown) | m_checked;
}
