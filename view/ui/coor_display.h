// The coordinate and size texts of the status area, as the tools show them
// while the mouse moves or drags.
#pragma once

struct point3_t;

void display_coor_data(const char *coors, const char *size);
void show_coors(const point3_t *point);
void show_coors_and_bb(const point3_t *point, const point3_t *max, const point3_t *min);
void show_coors_and_point(const point3_t *point, const point3_t *v);
void show_angle(float degrees);
void show_size(const point3_t *a, const point3_t *b);
void show_coors_and_len(const point3_t *point, const point3_t *p, const point3_t *q);
