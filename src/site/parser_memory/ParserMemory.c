/* The allocation routines the HTML parser calls (its util.h), over arenas; see ParserMemory.h. */
#include "ParserMemory.h"

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(__SANITIZE_ADDRESS__)
/* Under AddressSanitizer slabs and free lists are compiled out, so every arena block is a separate
   malloc the sanitizer can check. */
#define PARSER_MEMORY_EACH_BLOCK_ALONE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PARSER_MEMORY_EACH_BLOCK_ALONE 1
#endif
#endif

enum {
  kAlignment = 16,
  kStep = 16,
  kLargestStepped = 512, /* 16, 32, 48, ..., 512 bytes: one class every 16 bytes */
  /* 512 / 16 + 2 = 34 classes: indexes 0..31 for 16..512 bytes, 32 for 1024, 33 for 2048. */
  kSmallClasses = kLargestStepped / kStep + 2, /* then 1024 and 2048 */
  kLargestSmall = 2048,
  kSlabBytes = 256 * 1024,
};

/* Before every block: who owns it and how many bytes it can hold. 16 bytes, so blocks stay
 * aligned as malloc's are. */
typedef struct BlockHeader {
  ParserArena* owner; /* NULL: a plain malloc block */
  /* Bytes the caller may use: the class size for slab blocks, the requested size otherwise;
     gumbo_realloc grows in place up to it. */
  size_t capacity;
} BlockHeader;

/* Before a large (or, under AddressSanitizer, every) block of an arena: its place in the
 * arena's list of such blocks, which destroy walks. */
typedef struct LargeLink {
  struct LargeLink* previous;
  struct LargeLink* next;
} LargeLink;

typedef struct Slab {
  struct Slab* next;
  size_t used;
  /* Marks where blocks in the slab begin, aligned for any type. */
  max_align_t alignment;
} Slab;

typedef struct FreeBlock {
  /* Stored in the freed block's own first bytes; the header in front is left as it was. */
  struct FreeBlock* next;
} FreeBlock;

struct ParserArena {
  Slab* slabs;
  LargeLink* large;
  /* One list per size class, most recently freed block first. */
  FreeBlock* free[kSmallClasses];
};

/* Thread-local, so threads parsing at once each allocate from their own arena. */
static _Thread_local ParserArena* current_arena = NULL;

/* Allocation failure ends the process, so no caller ever handles NULL. */
static void* checked(void* block) {
  if (block == NULL) {
    perror("parser memory");
    abort();
  }
  return block;
}

static size_t round_up(size_t size, size_t unit) { return (size + unit - 1) / unit * unit; }

static int class_of(size_t size) {
  /* Example: 17 bytes gives (17 + 15) / 16 - 1 = 1, capacity 32; 512 gives 31; for size 0 the
     added 1 cancels the -1 and it lands in class 0. */
  if (size <= kLargestStepped) return (int)((size + kStep - 1) / kStep) - 1 + (size == 0);
  return size <= 1024 ? kSmallClasses - 2 : kSmallClasses - 1;
}

static size_t capacity_of(int index) {
  if (index < kSmallClasses - 2) return (size_t)(index + 1) * kStep;
  /* Inverse of class_of, so a stored capacity maps back to its own class. */
  return index == kSmallClasses - 2 ? 1024 : 2048;
}

static void* start_block(BlockHeader* header, ParserArena* owner, size_t capacity) {
  header->owner = owner;
  header->capacity = capacity;
  return header + 1;
}

static BlockHeader* header_of(void* block) { return (BlockHeader*)block - 1; }

static void* take_large(ParserArena* arena, size_t size) {
  /* Layout: the link padded to 16 bytes, then the header, then size bytes; the link's address is
     what malloc returned and what destroy frees. */
  const size_t link_bytes = round_up(sizeof(LargeLink), kAlignment);
  char* raw = checked(malloc(link_bytes + sizeof(BlockHeader) + size));
  LargeLink* link = (LargeLink*)raw;
  link->previous = NULL;
  link->next = arena->large;
  if (arena->large != NULL) arena->large->previous = link;
  arena->large = link;
  return start_block((BlockHeader*)(raw + link_bytes), arena, size);
}

static void give_back_large(ParserArena* arena, BlockHeader* header) {
  const size_t link_bytes = round_up(sizeof(LargeLink), kAlignment);
  LargeLink* link = (LargeLink*)((char*)header - link_bytes);
  /* Unlinking keeps the list whole for parser_arena_destroy. */
  if (link->previous != NULL) link->previous->next = link->next;
  else arena->large = link->next;
  if (link->next != NULL) link->next->previous = link->previous;
  free(link);
}

static void* take_small(ParserArena* arena, size_t size) {
  const int index = class_of(size);
  const size_t capacity = capacity_of(index);
  FreeBlock* reused = arena->free[index];
  if (reused != NULL) {
    arena->free[index] = reused->next;
    return reused; /* its header still names the arena and the capacity */
  }
  const size_t need = sizeof(BlockHeader) + capacity;
  const size_t slab_start = round_up(offsetof(Slab, alignment), kAlignment);
  /* A slab without room for header plus capacity is left with its tail unused; only the newest
     slab, at the head of the list, is carved. Example: with used at 262100 of 262144, a 48-byte
     class needs 64 bytes, so a new slab starts. */
  if (arena->slabs == NULL || arena->slabs->used + need > kSlabBytes) {
    Slab* slab = checked(malloc(kSlabBytes));
    slab->next = arena->slabs;
    slab->used = slab_start;
    arena->slabs = slab;
  }
  /* Blocks sit back to back, and need is a multiple of 16, so each header keeps the first one's
     alignment. */
  BlockHeader* header = (BlockHeader*)((char*)arena->slabs + arena->slabs->used);
  arena->slabs->used += need;
  return start_block(header, arena, capacity);
}

static void* take(ParserArena* arena, size_t size) {
  /* A zero-byte request still gets its own one-byte block. */
  if (size == 0) size = 1;
  if (arena == NULL) {
    BlockHeader* header = checked(malloc(sizeof(BlockHeader) + size));
    return start_block(header, NULL, size);
  }
#ifdef PARSER_MEMORY_EACH_BLOCK_ALONE
  return take_large(arena, size);
#else
  return size <= kLargestSmall ? take_small(arena, size) : take_large(arena, size);
#endif
}

ParserArena* parser_arena_create(void) {
  /* calloc leaves every list empty. */
  ParserArena* arena = checked(calloc(1, sizeof(ParserArena)));
  return arena;
}

void parser_arena_destroy(ParserArena* arena) {
  if (arena == NULL) return;
  /* Free-list blocks lie inside slabs and are released with them. */
  while (arena->large != NULL) {
    LargeLink* next = arena->large->next;
    free(arena->large);
    arena->large = next;
  }
  while (arena->slabs != NULL) {
    Slab* next = arena->slabs->next;
    free(arena->slabs);
    arena->slabs = next;
  }
  free(arena);
}

void parser_arena_use(ParserArena* arena) { current_arena = arena; }

/* The routines of the parser's util.h. */

void* gumbo_alloc(size_t size) { return take(current_arena, size); }

void gumbo_free(void* block) {
  if (block == NULL) return;
  BlockHeader* header = header_of(block);
  ParserArena* owner = header->owner;
  if (owner == NULL) {
    free(header);
    return;
  }
#ifndef PARSER_MEMORY_EACH_BLOCK_ALONE
  /* Small blocks go onto their class's free list and stay in the slab until the arena is
     destroyed. */
  if (header->capacity <= kLargestSmall) {
    FreeBlock* freed = (FreeBlock*)block;
    const int index = class_of(header->capacity);
    freed->next = owner->free[index];
    owner->free[index] = freed;
    return;
  }
#endif
  give_back_large(owner, header);
}

void* gumbo_realloc(void* block, size_t size) {
  if (block == NULL) return gumbo_alloc(size);
  BlockHeader* header = header_of(block);
  /* Example: a 20-byte request took a 32-byte slab block, so growing it to 30 keeps the same
     pointer. */
  if (size <= header->capacity) return block;
  /* The new block comes from the block's own arena, or from malloc when the owner is NULL, not
     from the current arena; copying capacity bytes fits because the new size is larger. */
  void* grown = take(header->owner, size);
  memcpy(grown, block, header->capacity);
  gumbo_free(block);
  return grown;
}

char* gumbo_strdup(const char* text) {
  const size_t size = strlen(text) + 1;
  return memcpy(gumbo_alloc(size), text, size);
}

/* Debug messages are dropped. */
void gumbo_debug(const char* format, ...) { (void)format; }
