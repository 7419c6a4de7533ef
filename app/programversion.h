#pragma once

// The version of the program as its documents carry it (the root's "version"
// and "build") and its About box shows it. Documents of an older version are
// opened with a warning.
constexpr int programVersion = 4;
constexpr int programBuild = 15;
