#pragma once

// Plugs the sound-signal device kind (kind 2) into the shell's kind registry.
void registerBeeperKind();
