// Long draws cut into pieces that the GL driver finishes close behind one
// another, so that what it holds on to after a frame stays small.
#pragma once

#include <cstdint>

// Indices or vertices a piece holds at most (rounded down to a multiple of
// 6, so that no triangle or segment is cut); 0 draws every range in one call.
extern long gl_paced_piece;
// Pieces sent and not yet waited for once the next is sent (1 to 8).
extern int gl_paced_pending;
// Pieces drawn so far (tests).
extern unsigned long gl_paced_pieces;

// glDrawElements of `count` unsigned-int indices from index `first` of the
// bound element buffer. Points, lines and triangles go in pieces of at most
// gl_paced_piece indices, each piece waited for once gl_paced_pending more
// are sent, the last few pieces' worth in parts of a piece;
// other modes, and a draw compiled into a display list or made for picking,
// go in one call.
void gl_draw_elements_paced(unsigned mode, uint32_t count, uint32_t first);
// glDrawArrays of `count` vertices from `first`, in pieces as above.
void gl_draw_arrays_paced(unsigned mode, uint32_t first, uint32_t count);
