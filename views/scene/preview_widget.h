#pragma once
// The preview of the open dialog: the model file selected in the dialog, read in preview mode
// into a store of its own and drawn like the 3D view's materials display.
#include <QOpenGLWidget>
#include <QString>
#include <memory>

#include "graphics/face_list.h"

namespace velda {

class ModelStore;
struct ParameterSet;

class PreviewWidget : public QOpenGLWidget {
    Q_OBJECT
public:
    /// `colourSource` gives the display colours of colours that the file does not set.
    PreviewWidget(const ParameterSet& params, const ModelStore& colourSource, QWidget* parent = nullptr);
    ~PreviewWidget() override;

    /// Reads the file for the next paint; an unreadable file shows white.
    void setFile(const QString& path);
    /// The file was read and gave faces to draw.
    bool hasPicture() const { return m_readable && m_faces.count() > 0; }
    const ModelStore& store() const { return *m_store; }

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    const ParameterSet& m_params;
    std::unique_ptr<ModelStore> m_store;
    FaceList m_faces;
    bool m_readable = false;
    bool m_hasContext = false;
};

}  // namespace velda
