#pragma once

// Registers the program's compiled-in resources (the logo); safe to call more than once.
void initResources();
