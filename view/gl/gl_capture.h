// The GL calls a picking pass on the CPU must see, under GL's own names in
// the namespace gl_capture: while gl_capture_on they go to the software
// select recorder (view/gl/pick_cpu.h), at any other time to GL. A frame's
// drawing calls gl_capture::glBegin and the rest on purpose for geometry,
// names, transforms, culling and the select mode; GL's other calls (colours,
// widths, lights, blending) need no seam. tests/view/gl_seam_test.cpp keeps
// the files of the picking pass from calling these names straight.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#include "view/gl/pick_cpu.h"

namespace gl_capture {

inline void glBegin(GLenum m) { gl_capture_on ? capture_begin(m) : ::glBegin(m); }
inline void glEnd() { gl_capture_on ? capture_end() : ::glEnd(); }
inline void glVertex2f(GLfloat x, GLfloat y) { gl_capture_on ? capture_vertex(x, y, 0) : ::glVertex2f(x, y); }
inline void glVertex2i(GLint x, GLint y) { gl_capture_on ? capture_vertex(x, y, 0) : ::glVertex2i(x, y); }
inline void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    gl_capture_on ? capture_vertex(x, y, z) : ::glVertex3f(x, y, z);
}
inline void glVertex3d(GLdouble x, GLdouble y, GLdouble z)
{
    gl_capture_on ? capture_vertex(x, y, z) : ::glVertex3d(x, y, z);
}
inline void glPushName(GLuint n) { gl_capture_on ? capture_push_name(n) : ::glPushName(n); }
inline void glPopName() { gl_capture_on ? capture_pop_name() : ::glPopName(); }
inline void glLoadName(GLuint n) { gl_capture_on ? capture_load_name(n) : ::glLoadName(n); }
inline void glInitNames() { gl_capture_on ? capture_init_names() : ::glInitNames(); }
inline void glMatrixMode(GLenum m) { gl_capture_on ? capture_matrix_mode(m) : ::glMatrixMode(m); }
inline void glLoadIdentity() { gl_capture_on ? capture_load_identity() : ::glLoadIdentity(); }
inline void glPushMatrix() { gl_capture_on ? capture_push_matrix() : ::glPushMatrix(); }
inline void glPopMatrix() { gl_capture_on ? capture_pop_matrix() : ::glPopMatrix(); }
inline void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    gl_capture_on ? capture_translate(x, y, z) : ::glTranslatef(x, y, z);
}
inline void glTranslated(GLdouble x, GLdouble y, GLdouble z)
{
    gl_capture_on ? capture_translate(x, y, z) : ::glTranslated(x, y, z);
}
inline void glScalef(GLfloat x, GLfloat y, GLfloat z) { gl_capture_on ? capture_scale(x, y, z) : ::glScalef(x, y, z); }
inline void glRotatef(GLfloat a, GLfloat x, GLfloat y, GLfloat z)
{
    gl_capture_on ? capture_rotate(a, x, y, z) : ::glRotatef(a, x, y, z);
}
inline void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)
{
    gl_capture_on ? capture_ortho(l, r, b, t, n, f) : ::glOrtho(l, r, b, t, n, f);
}
inline void glFrustum(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)
{
    gl_capture_on ? capture_frustum(l, r, b, t, n, f) : ::glFrustum(l, r, b, t, n, f);
}
inline void gluOrtho2D(GLdouble l, GLdouble r, GLdouble b, GLdouble t)
{
    gl_capture_on ? capture_ortho(l, r, b, t, -1, 1) : ::gluOrtho2D(l, r, b, t);
}
inline void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble n, GLdouble f)
{
    gl_capture_on ? capture_perspective(fovy, aspect, n, f) : ::gluPerspective(fovy, aspect, n, f);
}
inline void gluLookAt(GLdouble ex, GLdouble ey, GLdouble ez, GLdouble cx, GLdouble cy, GLdouble cz, GLdouble ux,
                      GLdouble uy, GLdouble uz)
{
    gl_capture_on ? capture_look_at(ex, ey, ez, cx, cy, cz, ux, uy, uz)
                  : ::gluLookAt(ex, ey, ez, cx, cy, cz, ux, uy, uz);
}
inline void gluPickMatrix(GLdouble x, GLdouble y, GLdouble w, GLdouble h, GLint *viewport)
{
    gl_capture_on ? capture_pick_matrix(x, y, w, h, viewport) : ::gluPickMatrix(x, y, w, h, viewport);
}
inline void glPolygonMode(GLenum face, GLenum mode)
{
    gl_capture_on ? capture_polygon_mode(face, mode) : ::glPolygonMode(face, mode);
}
// Of the capabilities only face culling changes what the recorder hits.
inline void glEnable(GLenum cap) { gl_capture_on && cap == GL_CULL_FACE ? capture_cull(true) : ::glEnable(cap); }
inline void glDisable(GLenum cap) { gl_capture_on && cap == GL_CULL_FACE ? capture_cull(false) : ::glDisable(cap); }
inline void glFrontFace(GLenum m) { gl_capture_on ? capture_front_face(m) : ::glFrontFace(m); }
// The select buffer and mode are the recorder's own while it runs.
inline void glSelectBuffer(GLsizei n, GLuint *buffer)
{
    if (!gl_capture_on)
        ::glSelectBuffer(n, buffer);
}
inline GLint glRenderMode(GLenum m) { return gl_capture_on ? 0 : ::glRenderMode(m); }

}  // namespace gl_capture
