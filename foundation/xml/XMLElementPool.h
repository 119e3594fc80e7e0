// Blocks that the reader carves the elements it makes and their attribute texts from, so that reading a
// document takes one allocation per block rather than one or two per element, and freeing it one per
// block. Every element, carved or not, is freed with delete; a block goes back to the heap when the pool
// is done with it and the last piece carved from it is let go.
#pragma once

#include <atomic>
#include <cstddef>

class TXMLElementPool {
public:
  TXMLElementPool() = default;
  ~TXMLElementPool();
  TXMLElementPool(const TXMLElementPool&) = delete;
  TXMLElementPool& operator=(const TXMLElementPool&) = delete;

  // Room for one object of that size, carved from the current block.
  void* Allocate(std::size_t size);
  // Gives back the end of the piece carved last, which keeps `size` of the `carved` bytes asked for;
  // any other piece stays as it is.
  void Shrink(void* p, std::size_t carved, std::size_t size);

  // Room from the heap, marked as carved from no block.
  static void* AllocateAlone(std::size_t size);
  // Gives back room of that size from either.
  static void Release(void* p, std::size_t size);

  // Pieces with more than one holder (texts that copies share): another holder of the piece p, whose
  // first `size` bytes are in use: p itself when it was carved from a block, which is held once more,
  // else a copy of it from the heap.
  static void* Share(void* p, std::size_t size);
  // A holder of a piece from Allocate or Share lets go of it. Unlike Release it leaves the room readable,
  // since other holders may still read it.
  static void Drop(void* p);

  struct TBlock;

private:
  void release();

  TBlock* fBlock = nullptr;
  std::size_t fUsed = 0;
  // Where the piece carved last starts.
  std::size_t fLast = 0;
  // The pieces carved from the current block.
  int fCarved = 0;
};
