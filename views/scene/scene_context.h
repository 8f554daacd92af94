#pragma once
// What the 3D view and the preview draw from: the model, the process's face list, the colour
// scale and the program parameters, all owned by the application.
namespace velda {

class ColourScale;
class FaceList;
class MessageSink;
class ModelStore;
struct ParameterSet;

struct SceneContext {
    ModelStore& store;
    FaceList& faces;
    const ColourScale& scale;
    ParameterSet& params;
    MessageSink& sink;
};

}  // namespace velda
