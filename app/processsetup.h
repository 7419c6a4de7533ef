#pragma once

// What the process needs from the system before anything else runs.
class ProcessSetup
{
public:
    // A file-size limit (a quota, a service manager's) must not end the
    // program in the middle of a save: a write past the limit then fails with
    // EFBIG, the save road reports it and the project stays unsaved, instead
    // of SIGXFSZ killing the process with every edit in it.
    static void apply();
};
