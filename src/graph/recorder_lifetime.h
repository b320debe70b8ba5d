// Releasing a graph recorder without seeing its class.
#ifndef DRAVIK_GRAPH_RECORDER_LIFETIME_H
#define DRAVIK_GRAPH_RECORDER_LIFETIME_H

namespace dravik {

class CGraphRecorder;

// Destroys a recorder made by the graph manager; null is allowed.
void DeleteGraphRecorder(CGraphRecorder* recorder);

}  // namespace dravik

#endif  // DRAVIK_GRAPH_RECORDER_LIFETIME_H
