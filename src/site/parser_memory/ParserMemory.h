#ifndef NOVEL_COLLECTOR_PARSER_MEMORY_H
#define NOVEL_COLLECTOR_PARSER_MEMORY_H

/* The HTML parser's memory, in place of the library's own util.c: while an arena is the calling
 * thread's current one, every block the parser takes comes from it, and destroying the arena
 * gives back every block at once. A document's tree is thus freed in one step instead of node by
 * node, small blocks are handed out from slabs instead of one malloc each, and a block the
 * library forgets to free (it does so on some broken pages) is still given back. Without a
 * current arena the parser's blocks are plain malloc blocks. Under AddressSanitizer every block
 * is its own malloc block, tracked by the arena, so the sanitizer still sees each one. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ParserArena ParserArena;

ParserArena* parser_arena_create(void);
/* Frees every block taken from the arena; the arena must not be current on any thread. */
void parser_arena_destroy(ParserArena* arena);
/* Makes the arena the calling thread's current one; NULL: none. */
void parser_arena_use(ParserArena* arena);

#ifdef __cplusplus
}
#endif

#endif
