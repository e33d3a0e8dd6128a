#pragma once

/// The start of the forest data sources, after the forest package they build on (which it starts first): they
/// register the query columns and install the forest model's services. Runs once; later calls do nothing.
void ForestSources_Initialize();
