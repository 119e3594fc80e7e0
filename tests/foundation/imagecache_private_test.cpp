// The thumbnails of a user's own pictures (patients' pictures) stay in the user's own cache folder, which no other
// account of the machine can read; only the thumbnails of the content every user has go to the shared folder.
#include "foundation/files/SarnImageFiles.h"
#include "foundation/imagecache/ImageCache.h"
#include "platform/ui/graphics/Graphic.h"
#include "platform/ui/graphics/Picture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class PrivateThumbnails : public ::testing::Test {
protected:
  void SetUp() override {
    GlobalImageFiles = &tree;
    // Every account may walk to the folders below; each folder's own mode says who reads it.
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFileDevice::ExeOther | QFileDevice::ExeGroup);
    content = dir.filePath("shared/Run");
    QDir().mkpath(content);
    own = dir.filePath("home/.local/share/VelmoraV1/thumbCache");
    shared = dir.filePath("shared/thumbCache");
    cache.SetCacheDir(own);
    cache.SetSharedCacheDir(content, shared);
  }
  void TearDown() override { GlobalImageFiles = nullptr; }
  QString Picture(const QString& Path) {
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    EXPECT_TRUE(image.save(Path, "PNG"));
    return Path;
  }
  // The cache file of a picture's thumbnail, made.
  QString Thumbnail(const QString& Picture) {
    EXPECT_NE(cache.GetThumbnail(Picture, QSize(96, 72)), nullptr);
    return cache.GetImageItem(Picture)->CacheFileName(0);
  }
  QTemporaryDir dir;
  TSarnImageFiles tree;
  TImageCache cache{nullptr};
  QString content, own, shared;
};

// Whether another account (a throwaway user id) can open the file for reading: the answer of a child process that
// gave up root for that id; nothing when this process cannot change its user.
QByteArray ReadAll(const QString& File) {
  QFile f(File);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::optional<bool> OtherAccountReads(const QString& File) {
  if (geteuid() != 0) return std::nullopt;
  const QByteArray path = QFile::encodeName(File);
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(54321) != 0 || setuid(54321) != 0) _exit(2);
    const int fd = open(path.constData(), O_RDONLY);
    _exit(fd >= 0 ? 0 : errno == EACCES ? 1 : 3);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
    return std::nullopt;
  return WEXITSTATUS(status) == 0;
}

TEST_F(PrivateThumbnails, AUsersOwnPicturesStayTheirs) {
  struct Case {
    const char* what;
    QString picture;
    bool sharedFolder;
  } cases[] = {
      {"an album's picture", Picture(dir.filePath("home/Pictures/Patients/IMG_0001.JPG")), false},
      {"an imported picture", Picture(dir.filePath("home/.local/share/Pictures/Velmora/import.png")), false},
      // Beside the content folder, or climbing out of it, is not in it.
      {"a folder named like the content's", Picture(dir.filePath("shared/Run2/IMG_0002.png")), false},
      {"a path climbing out of the content", Picture(content + "/../Elsewhere/IMG_0003.png"), false},
      {"the content's picture", Picture(content + "/pictures/molars.png"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = Thumbnail(c.picture);
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_EQ(QFileInfo(file).absolutePath(), c.sharedFolder ? shared : own);
    if (c.sharedFolder) continue;
    EXPECT_EQ(QFile::permissions(own) &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
              0);
    if (const std::optional<bool> reads = OtherAccountReads(file)) {
      EXPECT_FALSE(*reads);
    }
  }
  // The same look from another account reads a shared thumbnail that others may read.
  const QString common = Thumbnail(cases[4].picture);
  QFile::setPermissions(shared, QFile::permissions(shared) | QFileDevice::ExeOther);
  QFile::setPermissions(common, QFile::permissions(common) | QFileDevice::ReadOther);
  if (const std::optional<bool> reads = OtherAccountReads(common))
    EXPECT_TRUE(*reads);
  else
    GTEST_SKIP() << "this account cannot act as another one";
}

// Writes the bytes to a new file as another account (a throwaway user id) and dates it far ahead, in a child process
// that gave up root for that id; false when that could not be done.
bool PlantAs(uid_t Account, const QString& File, const QByteArray& Bytes) {
  const QByteArray path = QFile::encodeName(File);
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(Account) != 0 || setuid(Account) != 0) _exit(2);
    const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 || write(fd, Bytes.constData(), size_t(Bytes.size())) != Bytes.size() || close(fd) != 0) _exit(3);
    const timespec ahead[2] = {{4102444800, 0}, {4102444800, 0}}; // 2100
    _exit(utimensat(AT_FDCWD, path.constData(), ahead, 0) == 0 ? 0 : 4);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A member of the group that shares the content's thumbnails may put files there under the names the thumbnails
// will have, dated far ahead so that they look newer than the pictures: only a thumbnail of the installation's owner
// (the content's owner) or of the user is taken; another is passed over and made anew in the user's own folder.
TEST_F(PrivateThumbnails, ASharedThumbnailIsTakenOnlyFromTheInstallationsOwnerOrTheUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as the other accounts";
  const uid_t owner = 54320, member = 54321;
  ASSERT_EQ(chown(QFile::encodeName(content).constData(), owner, 0), 0);
  ASSERT_EQ(chmod(QFile::encodeName(shared).constData(), 01777), 0); // any account adds to it, none replaces another's
  cache.SetSharedCacheDir(content, shared);
  QImage red(96, 72, QImage::Format_RGB32);
  red.fill(Qt::red);
  QByteArray planted;
  QBuffer buffer(&planted);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && red.save(&buffer, "BMP"));
  const QSize box(96, 72);
  struct {
    const char* what;
    std::optional<uid_t> account; // who plants the file; none: a link to another account's file
    bool taken;
  } cases[] = {
      {"a group member's file", member, false},
      {"a link a group member planted", std::nullopt, false},
      {"the installation owner's file", owner, true},
      {"the user's own file", geteuid(), true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString picture = Picture(content + QStringLiteral("/pictures/%1.png").arg(++n));
    TImageItem* item = cache.GetImageItem(picture);
    const QString name = item->CacheFileName(item->ThumbnailA(box));
    ASSERT_EQ(QFileInfo(name).absolutePath(), shared);
    if (c.account) {
      ASSERT_TRUE(PlantAs(*c.account, name, planted));
    } else {
      ASSERT_TRUE(PlantAs(member, shared + "/theirs.bmp", planted));
      ASSERT_TRUE(QFile::link(shared + "/theirs.bmp", name));
    }
    const TPicture* thumbnail = cache.GetThumbnail(picture, box);
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->Graphic()->ToImage().pixel(10, 10) == qRgb(255, 0, 0), c.taken);
    // The report's pictures come from the same files.
    const TThumbnailContent report = cache.GetThumbnailContent(picture, box);
    EXPECT_EQ(report.bytes == planted, c.taken);
    if (c.taken) continue;
    EXPECT_TRUE(QFile::exists(own + '/' + QFileInfo(name).fileName())) << "made anew in the user's own folder";
    EXPECT_EQ(ReadAll(name), planted) << "the planted file is left as it was";
  }
}

// A cache folder the user had made readable for others is closed again.
TEST_F(PrivateThumbnails, AnOpenedFolderIsClosedAgain) {
  ASSERT_TRUE(QFile::setPermissions(own, QFile::permissions(own) | QFileDevice::ReadOther | QFileDevice::ExeOther));
  TImageCache again(nullptr);
  again.SetCacheDir(own);
  EXPECT_EQ(QFile::permissions(own) & (QFileDevice::ReadOther | QFileDevice::ExeOther), 0);
}

} // namespace
