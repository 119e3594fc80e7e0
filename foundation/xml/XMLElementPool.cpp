#include "foundation/xml/XMLElementPool.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <sanitizer/asan_interface.h>

// Each piece of room starts with a mark naming the block it was carved from (nil for the heap), a pointer
// that keeps the room after it aligned for what the pool holds. The block's count sits at its start.
struct TXMLElementPool::TBlock {
  // The pieces carved and not yet freed, and while the pool still carves from it, one more hold for every
  // piece it could still carve: the pool counts its pieces itself and settles once, when it leaves the block.
  std::atomic<int> holds;
};

namespace {

constexpr std::size_t kMark = TXMLElementPool::kAlignment;
static_assert(kMark == sizeof(TXMLElementPool::TBlock*));
constexpr std::size_t kBlockSize = std::size_t(64) << 10;
// Each piece takes its mark and at least one more unit, so a block never holds more pieces than this.
constexpr int kMostPieces = int(kBlockSize / (2 * kMark));
static_assert(sizeof(TXMLElementPool::TBlock) <= kMark);

std::size_t rounded(std::size_t size) {
  return (size + kMark - 1) / kMark * kMark;
}

unsigned char* roomOf(void* block) {
  return static_cast<unsigned char*>(block) + kMark;
}

TXMLElementPool::TBlock* blockOf(void* p) {
  return *reinterpret_cast<TXMLElementPool::TBlock**>(static_cast<unsigned char*>(p) - kMark);
}

// Blocks let go are kept, up to a bound, for the pools that read the next documents: handed back to the
// heap, the room of a freed tree lies at its top and goes back to the system, and the next tree read would
// fault every page of it in and have it cleared again. The bound holds the tree of a content file of ten
// megabytes and more (its elements, and its texts in two bytes a character, take several times the file's
// bytes): of a tree larger than the bound, the rest of the blocks are taken from the heap anew at every
// read, each from among the pieces the last one left. Under the address sanitizer none are kept, so that a read of a
// freed tree is reported however much is read after it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

class TBlockReserve {
public:
  static constexpr std::size_t kMostBlocks = kAddressSanitizer ? 0 : (std::size_t(64) << 20) / kBlockSize;

  void* Take() {
    {
      std::lock_guard<std::mutex> hold(fLock);
      if (fCount > 0) return fBlocks[--fCount];
    }
    void* raw = std::malloc(kBlockSize);
    if (!raw) throw std::bad_alloc();
    return raw;
  }

  void Give(void* block) {
    if constexpr (kMostBlocks > 0) {
      std::lock_guard<std::mutex> hold(fLock);
      if (fCount < kMostBlocks) {
        fBlocks[fCount++] = block;
        return;
      }
    }
    ASAN_UNPOISON_MEMORY_REGION(block, kBlockSize);
    std::free(block);
  }

private:
  std::mutex fLock;
  void* fBlocks[kMostBlocks > 0 ? kMostBlocks : 1];
  std::size_t fCount = 0;
};

TBlockReserve& reserve() {
  // Never destroyed: trees may be freed while the program's statics are.
  static auto* blocks = new TBlockReserve;
  return *blocks;
}

void freeBlock(void* block) {
  reserve().Give(block);
}

// Holds of the block go; the last frees it.
void letGo(TXMLElementPool::TBlock* block, int holds) {
  if (block->holds.fetch_sub(holds, std::memory_order_acq_rel) == holds) freeBlock(block);
}

thread_local TXMLElementPool::TReleaseBatch* tBatch = nullptr;
thread_local TXMLElementPool* tCarving = nullptr;

// One hold goes now, or with the thread's batch.
void letGo(TXMLElementPool::TBlock* block) {
  if (tBatch)
    tBatch->Add(block);
  else
    letGo(block, 1);
}

} // namespace

TXMLElementPool::~TXMLElementPool() {
  release();
}

void TXMLElementPool::release() {
  if (!fBlock) return;
  // The holds for pieces never carved, and the pool's own, go; what remains counts the pieces not yet freed.
  const int unused = kMostPieces + 1 - fCarved;
  if (fBlock->holds.fetch_sub(unused, std::memory_order_acq_rel) == unused) freeBlock(fBlock);
  fBlock = nullptr;
}

void* TXMLElementPool::Allocate(std::size_t size) {
  const std::size_t need = kMark + rounded(size);
  if (need > kBlockSize - kMark) return AllocateAlone(size);
  if (!fBlock || fUsed + need > kBlockSize - kMark) {
    release();
    void* raw = reserve().Take();
    fBlock = new (raw) TBlock{kMostPieces + 1};
    fUsed = 0;
    fCarved = 0;
    // Room not yet carved, or carved and freed, is off limits to the sanitizer.
    ASAN_POISON_MEMORY_REGION(roomOf(raw), kBlockSize - kMark);
  }
  unsigned char* piece = roomOf(fBlock) + fUsed;
  fLast = fUsed;
  fUsed += need;
  ASAN_UNPOISON_MEMORY_REGION(piece, need);
  ++fCarved;
  *reinterpret_cast<TBlock**>(piece) = fBlock;
  return piece + kMark;
}

void TXMLElementPool::Shrink(void* p, std::size_t carved, std::size_t size) {
  if (!fBlock || static_cast<unsigned char*>(p) != roomOf(fBlock) + fLast + kMark) return;
  if (fLast + kMark + rounded(carved) != fUsed) return;
  // A piece keeps at least one unit, so that a block never holds more pieces than kMostPieces.
  const std::size_t kept = rounded(size > 0 ? size : 1);
  if (kept >= rounded(carved)) return;
  fUsed = fLast + kMark + kept;
  ASAN_POISON_MEMORY_REGION(roomOf(fBlock) + fUsed, rounded(carved) - kept);
}

void* TXMLElementPool::AllocateAlone(std::size_t size) {
  void* raw = std::malloc(kMark + size);
  if (!raw) throw std::bad_alloc();
  *static_cast<TBlock**>(raw) = nullptr;
  return static_cast<unsigned char*>(raw) + kMark;
}

void* TXMLElementPool::AllocateHere(std::size_t size) {
  return tCarving ? tCarving->Allocate(size) : AllocateAlone(size);
}

TXMLElementPool::TCarving::TCarving(TXMLElementPool& pool) : fOuter(tCarving) {
  tCarving = &pool;
}

TXMLElementPool::TCarving::~TCarving() {
  tCarving = fOuter;
}

void TXMLElementPool::Release(void* p, std::size_t size) {
  if (!p) return;
  unsigned char* piece = static_cast<unsigned char*>(p) - kMark;
  TBlock* block = blockOf(p);
  if (!block) {
    std::free(piece);
    return;
  }
  ASAN_POISON_MEMORY_REGION(piece, kMark + size); // a use after freeing is reported
  letGo(block);
}

TXMLElementPool::TReleaseBatch::TReleaseBatch() : fOuter(tBatch == nullptr) {
  if (fOuter) tBatch = this;
}

TXMLElementPool::TReleaseBatch::~TReleaseBatch() {
  if (!fOuter) return;
  settle();
  tBatch = nullptr;
}

void TXMLElementPool::TReleaseBatch::Add(TBlock* block) {
  if (block != fBlock) {
    settle();
    fBlock = block;
  }
  ++fCount;
}

void TXMLElementPool::TReleaseBatch::settle() {
  if (fCount > 0) letGo(fBlock, fCount);
  fCount = 0;
}

void* TXMLElementPool::Share(void* p, std::size_t size) {
  if (TBlock* block = blockOf(p)) {
    block->holds.fetch_add(1, std::memory_order_relaxed);
    return p;
  }
  void* copy = AllocateAlone(size);
  std::memcpy(copy, p, size);
  return copy;
}

void TXMLElementPool::Drop(void* p) {
  if (!p) return;
  if (TBlock* block = blockOf(p))
    letGo(block);
  else
    std::free(static_cast<unsigned char*>(p) - kMark);
}
