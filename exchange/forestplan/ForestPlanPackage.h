#pragma once

/// The start of the forest-plan exchange library, after the packages it builds on (which it starts first):
/// registers the forest-plan XML writer and reader. Runs once; later calls do nothing.
void ForestPlan_Initialize();
