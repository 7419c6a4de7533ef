#pragma once

// Registers the main controller (kind 4) and its 32-output variant (kind 5)
// with the shell: their projects, their page set of configuration and live
// pages, and the page protocol around reads, writes, opens and saves.
void registerMainKinds();
