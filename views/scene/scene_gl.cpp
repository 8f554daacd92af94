/*
 * Issues the OpenGL calls that put triangles, outlines and overlay strokes on the screen.
 * setSceneCamera comes first in a frame, since it loads both matrices and the light; the triangles
 * follow, and the line drawings come last, because they neither test nor write depth and later
 * triangles would cover them. After drawing, the line functions switch lighting and the depth test
 * on again.
 */
#include "views/scene/scene_gl.h"

#include <GL/gl.h>

#include "core/model/model_store.h"

namespace velda {

namespace {

void loadMatrix(const Matrix4& m)
{
    // OpenGL takes the columns one after another.
    double c[16];
    // Row i, column j goes to c[j * 4 + i]: m.m[0][3] lands in c[12].
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) c[j * 4 + i] = m.m[i][j];
    glLoadMatrixd(c);
}

void emitTriangles(const ColourMesh& mesh)
{
    glBegin(GL_TRIANGLES);
    for (const MeshTriangle& t : mesh.triangles) {
        // The casts keep the low eight bits, so red is the lowest byte of rgb.
        glColor3ub(GLubyte(t.rgb), GLubyte(t.rgb >> 8), GLubyte(t.rgb >> 16));
        glNormal3fv(t.n);
        glVertex3fv(t.p[0]);
        glVertex3fv(t.p[1]);
        glVertex3fv(t.p[2]);
    }
    glEnd();
}

}  // namespace

void setSceneCamera(const CameraFrame& f)
{
    glMatrixMode(GL_PROJECTION);
    loadMatrix(perspectiveMatrix(f.fovY, f.aspect, f.nearPlane, f.farPlane));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_LIGHTING);
    const GLfloat ambient[4] = {0.6f, 0.6f, 0.6f, 1}, diffuse[4] = {0.3f, 0.3f, 0.3f, 1};
    const GLfloat direction[4] = {-1, 2, 2, 0};  // given in eye coordinates: the light moves with the camera
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    // OpenGL transforms a light position by the modelview matrix current at this call, so it must
    // come after glLoadIdentity and before the view matrix is loaded. The last component 0 makes
    // it a direction.
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glEnable(GL_LIGHT0);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    loadMatrix(lookAtMatrix(f.eye, f.centre, f.up));
}

uint32_t compileMesh(const ColourMesh& mesh)
{
    // glGenLists gives 0 when it cannot reserve a name; any other list is the caller's to delete.
    const GLuint list = glGenLists(1);
    if (list == 0) return 0;
    glNewList(list, GL_COMPILE);
    emitTriangles(mesh);
    glEndList();
    return list;
}

void drawMesh(const ColourMesh& mesh) { emitTriangles(mesh); }

void drawOutlineEdges(const ModelStore& s, const std::vector<OutlineEdge>& edges)
{
    if (edges.empty()) return;
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    const float width[2] = {3, 1};
    const GLubyte grey[2] = {255, 0};
    // All edges are drawn white before any is drawn black, so the white of one cannot cover the
    // black of another where they meet.
    for (int pass = 0; pass < 2; ++pass) {
        glLineWidth(width[pass]);
        glColor3ub(grey[pass], grey[pass], grey[pass]);
        glBegin(GL_LINES);
        for (const OutlineEdge& e : edges) {
            glVertex3f(s.planeCoordinate(0, e.x1), s.planeCoordinate(1, e.y1), s.planeCoordinate(2, e.z1));
            glVertex3f(s.planeCoordinate(0, e.x2), s.planeCoordinate(1, e.y2), s.planeCoordinate(2, e.z2));
        }
        glEnd();
    }
    glLineWidth(1);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
}

void drawOverlayStrokes(const std::vector<OverlayStroke>& strokes)
{
    if (strokes.empty()) return;
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    for (const OverlayStroke& st : strokes) {
        // The width cannot change between glBegin and glEnd, so each stroke needs its own pair.
        glLineWidth(st.width);
        glColor3ub(GLubyte(st.rgb), GLubyte(st.rgb >> 8), GLubyte(st.rgb >> 16));
        glBegin(GL_LINES);
        for (const OverlaySegment& g : st.segments) {
            glVertex3fv(g.a);
            glVertex3fv(g.b);
        }
        glEnd();
    }
    glLineWidth(1);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
}

}  // namespace velda
