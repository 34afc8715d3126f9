// The frames' GL drawing calls, with a seam for picking on the CPU: while a
// picking pass runs on the CPU the calls that make geometry, names and
// transforms go to the software select recorder (view/pick_cpu.h); at any
// other time they are GL's own. A source that draws includes this after the
// GL headers; from there on the GL names below mean the seam.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#include "view/pick_cpu.h"

// gl_capture_on is read on every call, so a glBegin and its glEnd must be made with the flag
// unchanged: split between recorder and GL, each side is left with an open primitive.
inline void zv_glBegin(GLenum m) { gl_capture_on ? capture_begin(m) : glBegin(m); }
inline void zv_glEnd() { gl_capture_on ? capture_end() : glEnd(); }
// Two-dimensional vertices reach the recorder with z 0, the z GL itself gives glVertex2.
inline void zv_glVertex2f(GLfloat x, GLfloat y) { gl_capture_on ? capture_vertex(x, y, 0) : glVertex2f(x, y); }
inline void zv_glVertex2i(GLint x, GLint y) { gl_capture_on ? capture_vertex(x, y, 0) : glVertex2i(x, y); }
inline void zv_glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    gl_capture_on ? capture_vertex(x, y, z) : glVertex3f(x, y, z);
}
inline void zv_glVertex3d(GLdouble x, GLdouble y, GLdouble z)
{
    gl_capture_on ? capture_vertex(x, y, z) : glVertex3d(x, y, z);
}
// While capturing, GL's own name stack and select mode are never touched; the recorder keeps the
// names that tag its hits.
inline void zv_glPushName(GLuint n) { gl_capture_on ? capture_push_name(n) : glPushName(n); }
inline void zv_glPopName() { gl_capture_on ? capture_pop_name() : glPopName(); }
inline void zv_glLoadName(GLuint n) { gl_capture_on ? capture_load_name(n) : glLoadName(n); }
inline void zv_glInitNames() { gl_capture_on ? capture_init_names() : glInitNames(); }
// Matrix calls go to the recorder alone while capturing, so GL's matrices after a CPU pass are
// those it had before.
inline void zv_glMatrixMode(GLenum m) { gl_capture_on ? capture_matrix_mode(m) : glMatrixMode(m); }
inline void zv_glLoadIdentity() { gl_capture_on ? capture_load_identity() : glLoadIdentity(); }
inline void zv_glPushMatrix() { gl_capture_on ? capture_push_matrix() : glPushMatrix(); }
inline void zv_glPopMatrix() { gl_capture_on ? capture_pop_matrix() : glPopMatrix(); }
inline void zv_glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    gl_capture_on ? capture_translate(x, y, z) : glTranslatef(x, y, z);
}
inline void zv_glTranslated(GLdouble x, GLdouble y, GLdouble z)
{
    gl_capture_on ? capture_translate(x, y, z) : glTranslated(x, y, z);
}
inline void zv_glScalef(GLfloat x, GLfloat y, GLfloat z) { gl_capture_on ? capture_scale(x, y, z) : glScalef(x, y, z); }
inline void zv_glRotatef(GLfloat a, GLfloat x, GLfloat y, GLfloat z)
{
    gl_capture_on ? capture_rotate(a, x, y, z) : glRotatef(a, x, y, z);
}
inline void zv_glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)
{
    gl_capture_on ? capture_ortho(l, r, b, t, n, f) : glOrtho(l, r, b, t, n, f);
}
inline void zv_glFrustum(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)
{
    gl_capture_on ? capture_frustum(l, r, b, t, n, f) : glFrustum(l, r, b, t, n, f);
}
inline void zv_gluOrtho2D(GLdouble l, GLdouble r, GLdouble b, GLdouble t)
{
    // gluOrtho2D is an ortho projection with near -1 and far 1, so the recorder needs only its one
    // ortho entry for both.
    gl_capture_on ? capture_ortho(l, r, b, t, -1, 1) : gluOrtho2D(l, r, b, t);
}
inline void zv_gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble n, GLdouble f)
{
    gl_capture_on ? capture_perspective(fovy, aspect, n, f) : gluPerspective(fovy, aspect, n, f);
}
inline void zv_gluLookAt(GLdouble ex, GLdouble ey, GLdouble ez, GLdouble cx, GLdouble cy, GLdouble cz, GLdouble ux,
                         GLdouble uy, GLdouble uz)
{
    gl_capture_on ? capture_look_at(ex, ey, ez, cx, cy, cz, ux, uy, uz) : gluLookAt(ex, ey, ez, cx, cy, cz, ux, uy, uz);
}
inline void zv_gluPickMatrix(GLdouble x, GLdouble y, GLdouble w, GLdouble h, GLint *viewport)
{
    // The recorder receives the same viewport array GL would, so the caller fills it the same way
    // in either mode.
    gl_capture_on ? capture_pick_matrix(x, y, w, h, viewport) : gluPickMatrix(x, y, w, h, viewport);
}
inline void zv_glPolygonMode(GLenum face, GLenum mode)
{
    gl_capture_on ? capture_polygon_mode(face, mode) : glPolygonMode(face, mode);
}
// Only GL_CULL_FACE is redirected: any other capability, such as lighting or depth test, still
// reaches GL during a capture and stays changed after it.
inline void zv_glEnable(GLenum cap) { gl_capture_on && cap == GL_CULL_FACE ? capture_cull(true) : glEnable(cap); }
inline void zv_glDisable(GLenum cap) { gl_capture_on && cap == GL_CULL_FACE ? capture_cull(false) : glDisable(cap); }
// The winding is recorded together with culling, so the recorder can tell which triangles face
// away.
inline void zv_glFrontFace(GLenum m) { gl_capture_on ? capture_front_face(m) : glFrontFace(m); }
// The select buffer and mode are the recorder's own while it runs.
inline void zv_glSelectBuffer(GLsizei n, GLuint *buffer)
{
    if (!gl_capture_on)
        glSelectBuffer(n, buffer);
}
// While capturing, no GL render mode is entered and 0 comes back, so a caller cannot take its hit
// count from here; with the flag off, GL's own count is returned.
inline GLint zv_glRenderMode(GLenum m) { return gl_capture_on ? 0 : glRenderMode(m); }

// The macros come after the wrappers, so the wrappers' own bodies still call GL's functions; GL
// calls not named here (colours, normals, arrays) always go to GL.
#define glBegin zv_glBegin
#define glEnd zv_glEnd
#define glVertex2f zv_glVertex2f
#define glVertex2i zv_glVertex2i
#define glVertex3f zv_glVertex3f
#define glVertex3d zv_glVertex3d
#define glPushName zv_glPushName
#define glPopName zv_glPopName
#define glLoadName zv_glLoadName
#define glInitNames zv_glInitNames
#define glMatrixMode zv_glMatrixMode
#define glLoadIdentity zv_glLoadIdentity
#define glPushMatrix zv_glPushMatrix
#define glPopMatrix zv_glPopMatrix
#define glTranslatef zv_glTranslatef
#define glTranslated zv_glTranslated
#define glScalef zv_glScalef
#define glRotatef zv_glRotatef
#define glOrtho zv_glOrtho
#define glFrustum zv_glFrustum
#define gluOrtho2D zv_gluOrtho2D
#define gluPerspective zv_gluPerspective
#define gluLookAt zv_gluLookAt
#define gluPickMatrix zv_gluPickMatrix
#define glPolygonMode zv_glPolygonMode
#define glEnable zv_glEnable
#define glDisable zv_glDisable
#define glFrontFace zv_glFrontFace
#define glSelectBuffer zv_glSelectBuffer
#define glRenderMode zv_glRenderMode
