#pragma once
// A host application with its own settings and content folder, and clip files to browse.

#include "clipfile.h"
#include "dzapp.h"
#include "dzappsettings.h"
#include "dzcontentmgr.h"
#include "timelinetestutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace vivengine;

class LibraryTest : public TimelineTest
{
protected:
    void SetUp() override
    {
        TimelineTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        app = std::make_unique<DzApp>(dir.filePath(QStringLiteral("settings.ini")));
        content = dir.filePath(QStringLiteral("content"));
        app->getContentMgr()->setDefaultContentDirectoryPath(content);
        mkdir(QStringLiteral("content/vivBlocks/Vivanto/dance"));
        mkdir(QStringLiteral("content/vivBlocks/Vivanto/walk"));
    }
    void TearDown() override
    {
        app.reset();
        TimelineTest::TearDown();
    }

    // Makes a folder (and its parents) below the temporary folder; gives its absolute path.
    QString mkdir(const QString& relative)
    {
        EXPECT_TRUE(QDir(dir.path()).mkpath(relative)) << qPrintable(relative);
        return QDir::cleanPath(dir.filePath(relative));
    }
    // Writes a one-second walk clip to a file below the temporary folder; gives its path.
    QString writeClip(const QString& relative)
    {
        if (!m_source)
            m_source = walkClip("source");
        const QString path = dir.filePath(relative);
        EXPECT_TRUE(writeClipFile(m_source->mHandle, QFile::encodeName(path).toStdString()));
        return path;
    }
    QString writeJunk(const QString& relative)
    {
        const QString path = dir.filePath(relative);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no clip here");
        return path;
    }
    DzAppSettingsMgr* settings() const { return app->getAppSettingsMgr(); }
    // A value of the group "Vivanto"; null when absent.
    QString stored(const QString& key) const
    {
        settings()->pushPath(QStringLiteral("Vivanto"));
        const QString value = settings()->getStringValue(key);
        settings()->popPath();
        return value;
    }
    void store(const QString& key, const QString& value)
    {
        settings()->pushPath(QStringLiteral("Vivanto"));
        settings()->setStringValue(key, value);
        settings()->popPath();
    }

    QTemporaryDir dir;
    std::unique_ptr<DzApp> app;
    QString content;

private:
    MvBlock* m_source = nullptr; // the engine's, made once per test
};
