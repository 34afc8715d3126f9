// Picking without GL: the picking pass of a frame drawn into a software
// select recorder, which answers the hit records GL's select mode would.
// The frames' drawing calls reach it through view/gl/gl_capture.h.
#pragma once

#include <GL/gl.h>

#include <vector>

#include "core/types.h"

// On while a picking pass is drawn into the recorder.
extern bool gl_capture_on;
// 1 (the default): views are picked on the CPU; 0 uses GL's select mode.
extern int pick_on_cpu;

// Starts a pass: identity matrices, an empty name stack, no hits.
void capture_start();
// Ends it as glRenderMode(GL_RENDER) would: the hit records, in GL's
// layout, and their count.
int capture_finish(std::vector<GLuint> *records);

// Whether the box from min to max of the current model space lies wholly
// outside one side of the view volume (which the pick matrix narrows):
// nothing drawn inside it can make a hit.
bool capture_box_outside(const point3_t &min, const point3_t &max);

// The drawing calls, with GL's meaning.
void capture_begin(GLenum mode);
void capture_end();
void capture_vertex(double x, double y, double z);
void capture_push_name(GLuint name);
void capture_pop_name();
void capture_load_name(GLuint name);
void capture_init_names();
void capture_matrix_mode(GLenum mode);
void capture_load_identity();
void capture_push_matrix();
void capture_pop_matrix();
void capture_translate(double x, double y, double z);
void capture_scale(double x, double y, double z);
void capture_rotate(double degrees, double x, double y, double z);
void capture_ortho(double l, double r, double b, double t, double n, double f);
void capture_frustum(double l, double r, double b, double t, double n, double f);
void capture_perspective(double fovy, double aspect, double n, double f);
void capture_look_at(double ex, double ey, double ez, double cx, double cy, double cz, double ux, double uy,
                     double uz);
void capture_pick_matrix(double x, double y, double w, double h, const GLint *viewport);
void capture_polygon_mode(GLenum face, GLenum mode);
void capture_cull(bool on);
void capture_front_face(GLenum mode);
