#pragma once

#include <QtGlobal>

// A mask as a page edits it with toggles: the bits the page has a toggle for
// take the toggles' states, the bits it cannot show (directions not in use,
// the lower half of the conflict table) keep what the mask held.
class MaskEdit
{
public:
    // A toggle for the bit (0 to 31), checked or not; other bits are no
    // bits of a mask.
    void setShown(int bit, bool checked);
    // The held mask with the shown bits as the toggles have them.
    quint32 appliedTo(quint32 held) const;

private:
    quint32 m_shown = 0;
    quint32 m_checked = 0;
};
