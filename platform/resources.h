#pragma once

// Registers the program's compiled-in resources (logo, icon); safe to call more than once.
void initResources();
