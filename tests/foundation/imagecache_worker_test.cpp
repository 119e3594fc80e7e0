#include "foundation/files/SarnImageFiles.h"
#include "foundation/imagecache/ImageCache.h"
#include "platform/ui/graphics/Picture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <future>
#include <thread>

namespace {

// Runs the calls handed to the main thread until done() or a few seconds passed.
template <class F> bool PumpUntil(F done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) {
    CheckSynchronize();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

void Pump(int ms) { PumpUntil([] { return false; }, ms); }

class ImageWorkerTest : public ::testing::Test {
protected:
  void SetUp() override {
    GlobalImageFiles = &tree;
    c = std::make_unique<TImageCache>(nullptr);
    c->SetCacheDir(dir.filePath("thumbCache"));
    TBitmap loading(1, 1);
    TPicture placeholder;
    placeholder.SetGraphic(&loading);
    c->SetLoadingImage(&placeholder);
  }
  void TearDown() override {
    c.reset();
    GlobalImageFiles = nullptr;
  }
  QString picture(const QString& name, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    EXPECT_TRUE(image.save(dir.filePath(name)));
    return dir.filePath(name);
  }
  static QSize sizeOf(const TPicture& p) { return QSize(p.Width(), p.Height()); }

  QTemporaryDir dir;
  TSarnImageFiles tree;
  std::unique_ptr<TImageCache> c;
};

TEST_F(ImageWorkerTest, PlaceholderThenFill) {
  const QString file = picture("a.png", 400, 300);
  TPicture target;
  c->GetThumbnailNoWait(file, QSize(96, 96), &target);
  EXPECT_EQ(sizeOf(target), QSize(1, 1)); // the placeholder
  ASSERT_TRUE(PumpUntil([&] { return sizeOf(target) == QSize(128, 96); }));
  EXPECT_EQ(c->PendingActions(), 0);
  // Now in memory: filled at once.
  TPicture again;
  c->GetThumbnailNoWait(file, QSize(96, 96), &again);
  EXPECT_EQ(sizeOf(again), QSize(128, 96));
}

TEST_F(ImageWorkerTest, ATargetAskingTwiceKeepsOneRequestForTheSecondFile) {
  const QString a = picture("a.png", 400, 300), b = picture("b.png", 300, 400);
  TPicture target;
  c->GetThumbnailNoWait(a, QSize(96, 96), &target, true);
  c->GetThumbnailNoWait(b, QSize(96, 96), &target, true);
  EXPECT_EQ(c->PendingActions(), 1);
  c->StopWaiting();
  ASSERT_TRUE(PumpUntil([&] { return c->PendingActions() == 0; }));
  ASSERT_TRUE(PumpUntil([&] { return sizeOf(target) == QSize(96, 128); }));
}

TEST_F(ImageWorkerTest, PausesNestAndHoldTheWorker) {
  const QString a = picture("a.png", 400, 300);
  TPicture target;
  c->Pause(true);
  c->Pause(true);
  c->GetThumbnailNoWait(a, QSize(50, 50), &target);
  c->Pause(false);
  Pump(300);
  EXPECT_EQ(c->PendingActions(), 1); // still held
  c->Pause(false);
  EXPECT_TRUE(PumpUntil([&] { return sizeOf(target) == QSize(66, 50); }));
  c->Pause(false); // a third does nothing
  c->Pause(true);
  c->Cease();
  EXPECT_THROW(c->Pause(false), EImageCache);
}

// The workers, one per core, share the queue: a pause of either kind holds every one of them (a worker woken for
// an earlier request begins none asked for after the hold), and once it ends each target gets the thumbnail of its
// own picture.
TEST_F(ImageWorkerTest, ThePauseHoldsEveryWorkerAndEachTargetGetsItsOwn) {
  constexpr int n = 24;
  for (const auto kind : {TImageCache::TPauseKind::Idle, TImageCache::TPauseKind::Hold}) {
    SCOPED_TRACE(int(kind));
    TPicture targets[n];
    TPicture first;
    c->GetThumbnailNoWait(picture("first.png", 80, 60), QSize(16, 16), &first);
    c->Pause(true, kind);
    for (int i = 0; i < n; ++i)
      c->GetThumbnailNoWait(picture(QString("w%1.png").arg(i), 64 + 16 * i, 64), QSize(16, 16), &targets[i]);
    Pump(200);
    for (const TPicture& t : targets)
      EXPECT_EQ(sizeOf(t), QSize(1, 1)); // none made while paused
    c->Pause(false);
    ASSERT_TRUE(PumpUntil([&] { return c->PendingActions() == 0; }));
    for (int i = 0; i < n; ++i)
      EXPECT_TRUE(PumpUntil([&] { return sizeOf(targets[i]) == QSize(16 + 4 * i, 16); })) << i;
    c->ReleasePicture(&first);
    c->ClearImageList();
  }
}

// A hold that does not wait returns while a worker is inside with a request in hand, and that worker begins no
// further one until the hold ends; a full hold waits for it to leave.
TEST(PauseGate, AHoldReturnsWhileAWorkerIsInsideAndTurnsItBack) {
  TPauseGate gate;
  std::promise<void> entered, finish;
  std::promise<bool> heldInside;
  std::thread worker([&] {
    gate.Enter();
    entered.set_value();
    finish.get_future().wait();
    heldInside.set_value(gate.Held());
    gate.Leave();
  });
  entered.get_future().wait();
  gate.Shut(); // returns although the worker is inside
  finish.set_value();
  EXPECT_TRUE(heldInside.get_future().get());
  gate.lock(); // waits until the worker has left
  worker.join();
  gate.unlock();
  gate.unlock();
  EXPECT_FALSE(gate.Held());
}

TEST_F(ImageWorkerTest, ReleasedTargetIsNeverWritten) {
  TPicture targets[20];
  for (int i = 0; i < 20; ++i)
    c->GetThumbnailNoWait(picture(QString("p%1.png").arg(i), 200 + i, 100), QSize(40, 40), &targets[i]);
  for (TPicture& t : targets) c->ReleasePicture(&t);
  PumpUntil([&] { return c->PendingActions() == 0; });
  Pump(100);
  for (TPicture& t : targets) EXPECT_EQ(sizeOf(t), QSize(1, 1));
  EXPECT_TRUE(c->ReleasePicture(&targets[0]));
}

// A request is found by its target and by its picture: one that shares only the other of the two stays.
TEST_F(ImageWorkerTest, RequestsAreFoundByTargetAndByPicture) {
  QDir(dir.path()).mkpath("one");
  QDir(dir.path()).mkpath("two");
  const QString a = picture("one/a.png", 400, 300), b = picture("two/b.png", 300, 400);
  TPicture onA, alsoOnA, onB;
  c->Pause(true);
  c->GetThumbnailNoWait(a, QSize(40, 40), &onA);
  c->GetThumbnailNoWait(a, QSize(40, 40), &alsoOnA);
  c->GetThumbnailNoWait(b, QSize(40, 40), &onB);
  EXPECT_EQ(c->PendingActions(), 3);
  EXPECT_TRUE(c->ReleasePicture(&onA)); // the other request of its picture stays
  EXPECT_EQ(c->PendingActions(), 2);
  c->ClearCacheFolder(dir.filePath("two")); // b's picture goes with its request, a's stays
  EXPECT_EQ(c->PendingActions(), 1);
  c->Pause(false);
  ASSERT_TRUE(PumpUntil([&] { return sizeOf(alsoOnA) == QSize(53, 40); }));
  EXPECT_EQ(sizeOf(onA), QSize(1, 1));
  EXPECT_EQ(sizeOf(onB), QSize(1, 1));
}

TEST_F(ImageWorkerTest, UndecodablePictureKeepsThePlaceholderAndClearingWhileBusyIsSafe) {
  QFile bad(dir.filePath("bad.png"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("\x89PNG not really");
  bad.close();
  TPicture target;
  c->GetThumbnailNoWait(dir.filePath("bad.png"), QSize(40, 40), &target);
  ASSERT_TRUE(PumpUntil([&] { return c->PendingActions() == 0; }));
  Pump(50);
  EXPECT_EQ(sizeOf(target), QSize(1, 1));

  TPicture many[10];
  for (int i = 0; i < 10; ++i)
    c->GetThumbnailNoWait(picture(QString("m%1.png").arg(i), 300, 200 + i), QSize(30, 30), &many[i]);
  c->ClearImageList(); // the worker is held while items go
  c->ClearCache();
  PumpUntil([&] { return c->PendingActions() == 0; });
}

} // namespace
