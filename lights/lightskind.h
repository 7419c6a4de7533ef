#pragma once

// Plugs the lights controller kind (kind 1) into the shell's kind registry.
void registerLightsKind();
