#pragma once

/// Registers the classes of the forest model by name: the forest units and their lists, the model and the
/// taxators; then the thematic forest elements; then the lists that link forest units to parcel groups.
void RegisterForestModelClasses();
