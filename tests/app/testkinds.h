#pragma once

#include "projectkinds.h"

#include <QList>

// Registers project and page doubles for the device kinds 1, 2, 4 and 5 with
// the shell's kind registry, built as each kind's page set is specified:
//   4, 5: four titled pages through addPage, the first shown with the page
//         protocol, then the project's defaults, its button checked;
//   1:    the lights kind's own registration (lightsKind) on the stand-in
//         pages: five pages captioned by the kind, the first shown with the
//         protocol, then selectProgram(1), the defaults and updateHeader
//         (logged by the stand-in program page as "1:selectProgram(1)" and
//         "1:updateHeader"); afterLoad logs the same two, beforeSave logs
//         "1:updateStages";
//   2:    two captioned pages, the first made current without the protocol,
//         then the defaults.
// The other fields (document types, "Новый" entry and its place, version
// warning, the page protocol around writes, reads, opens and saves) are those
// of the real kinds: 4 "ostrel" and 5 "ostrel_zharv" under their titles with
// the visible page's protocol, 2 "beeper" as "УЗС" without a version warning,
// 1 as the lights kind registers itself. "Новый" lists 4, 5, 2.
ProjectKind testKind(int kind);
void registerTestKinds(const QList<int> &kinds = { 1, 2, 4, 5 });
void unregisterTestKinds();
