#pragma once

// The kind numbers of the devices, as the link reports them in the
// identification and the projects and documents carry them.
enum DeviceKind : int {
    KindUnknown = 0,
    KindLights = 1,
    KindBeeper = 2,
    KindOstrel = 4,
    // The main controller with 32 outputs.
    KindOstrel2 = 5,
    // A controller of an older generation that only an older version of the
    // program serves.
    KindRetired = 6,
};
