// The counting allocator for model records and their strings, with the
// -debugmem checks, plus small string and point helpers.
#pragma once

struct point3_t;

extern int debugmem;  // set once by -debugmem, before the first record is made

void *myalloc(int size);
int myfree(void *block);
int get_total_mem();
int get_total_allocations();
void report_mem();

char *string_set_value(char **slot, const char *value);
char *string_append_string(char **slot, const char *tail);
char *string_get_suffix(char *name);

void printp(const point3_t *p);
void calc_size(const point3_t *a, const point3_t *b, point3_t *out);
point3_t *calc_centre(const point3_t *a, const point3_t *b, point3_t *out);
