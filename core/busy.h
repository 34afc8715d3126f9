// Long work shows itself: a command or a frame that runs past half a second,
// or that is known to be long before it starts, puts a line on the status
// line and a busy cursor over the window until the program is idle again.
#pragma once

// Around each command and each frame; nested calls count as one piece of
// work, timed from the outermost.
void busy_work_begin();
void busy_work_end();
// A point inside long work (a progress tick): once the work has run past
// half a second, the busy state shows with this line (empty: the status
// line keeps what the work has said).
void busy_checkpoint(const char *message);
// Work about to start that is known to be long: the busy state shows now.
void busy_announce(const char *message);
// The time after which work counts as long, in seconds.
extern double busy_threshold_seconds;
