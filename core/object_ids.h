// Object ids: every object gets a serial number, from 1 upwards and never
// reused in a run; scripts name objects by it. The table also tells whether a
// pointer is a live object without ever dereferencing it.
#pragma once

struct object_t;

// Gives obj the next serial and records it as live; answers the serial.
// new_object calls it; nothing else should.
int object_ids_register(object_t *obj);
// Forgets obj (its serial is never handed out again); object deletion calls it.
void object_ids_unregister(object_t *obj);

// The live object with this serial, or null (0, negative, unknown or dead ids).
object_t *object_from_id(int id);
// The serial of obj, 0 for null.
int object_id(const object_t *obj);
// 1 when ptr is a live object record; ptr is only compared, never read.
int object_is_live(const void *ptr);
int object_ids_live_count();
