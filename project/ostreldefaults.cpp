/*
 * Layers the values of a kind over OstrelConfig: unedited picks the output count and address, and
 * apply runs the common defaults before the 32-output colours, which they would otherwise reset.
 */
#include "ostreldefaults.h"

#include "devicekind.h"

OstrelConfig OstrelDefaults::unedited(int kind)
{
    OstrelConfig config(kind == KindOstrel2 ? OstrelConfig::OutputCount32 : OstrelConfig::OutputCount);
    if (kind == KindOstrel2)
        config.mbAddress = 247;
    return config;
}

OstrelConfig OstrelDefaults::newConfig(int kind)
{
    OstrelConfig config = unedited(kind);
    // The address set by unedited survives, as apply does not assign it.
    apply(config, kind);
    return config;
}

void OstrelDefaults::apply(OstrelConfig &config, int kind)
{
    config.applyDefaults();
    if (kind != KindOstrel2)
        return;
    QVector<PowerOutEntry> &outs = config.powerOuts;
    for (int i = 0; i < outs.size(); ++i) {
        // Outputs 1-8 red, 9-16 yellow, 17-28 green, 29-32 red.
        const int output = i + 1;
        outs[i].colorID = output <= 8 ? 1 : output <= 16 ? 2 : output <= 28 ? 3 : 1;
        // Outputs 1-8 already have 30 from applyDefaults; 9-28 keep 0.
        if (output >= 29)
            outs[i].current = 30;
    }
}
