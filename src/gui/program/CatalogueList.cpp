#include "program/CatalogueList.h"

#include "catalogue/TargetList.h"
#include "desktop/Seams.h"
#include "files/ReadFile.h"
#include "files/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstring>
#include <set>
#include <string>

namespace App {

namespace {

QString KeyOf(const Catalogue::Target& target) {
    return QStringLiteral("catalogue/") + QString::fromStdString(target.name);
}

}  // namespace

QString CatalogueListPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Brevora/targets.ini");
}

std::vector<Catalogue::Target> LoadCatalogues(const QString& path, QStringList* problems) {
    // Never waits on a pipe, never reads a huge file: a list of catalogues is a few kilobytes.
    constexpr std::size_t kLargestList = std::size_t{1} << 20;
    const Files::SmallFile file = Files::ReadSmallFile(QFile::encodeName(path).toStdString(), kLargestList);
    const auto tell = [problems](const QString& what) {
        if (problems)
            problems->append(what);
    };
    if (file.outcome == Files::OpenOutcome::Missing)
        return Catalogue::DefaultTargets();  // no list yet: the shipped one
    if (file.outcome == Files::OpenOutcome::NotRegularFile) {
        tell(QStringLiteral("它不是普通文件（文件夹、管道或设备），无法读取。"));
        return {};
    }
    if (file.outcome != Files::OpenOutcome::Opened) {
        tell(QStringLiteral("文件无法读取（%1）。").arg(QString::fromLocal8Bit(std::strerror(file.error))));
        return {};
    }
    if (file.tooLarge) {
        tell(QStringLiteral("文件大于1 MB，不是公共目录列表，无法读取。"));
        return {};
    }
    std::vector<std::string> lines;
    std::vector<Catalogue::Target> targets = Catalogue::ReadTargetList(file.bytes, &lines);
    for (const std::string& line : lines)
        tell(QString::fromStdString(line));
    if (targets.empty() && !file.bytes.empty() && lines.empty())
        tell(QStringLiteral("文件中没有任何检索目标。"));
    for (Catalogue::Target& target : targets) {
        if (target.user.empty())
            continue;
        if (const std::optional<QString> password = Desktop::Current().keyring->Read(KeyOf(target)))
            target.password = password->toStdString();
    }
    return targets;
}

bool SaveCatalogues(const QString& path, const std::vector<Catalogue::Target>& targets,
                    const std::vector<Catalogue::Target>& before) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    Files::ReplaceExportBytes(QFile::encodeName(path).toStdString(), Catalogue::WriteTargetList(targets));
    Desktop::Keyring& keyring = *Desktop::Current().keyring;
    bool kept = true;
    std::set<std::string> withPassword;
    for (const Catalogue::Target& target : targets) {
        if (target.password.empty())
            continue;
        withPassword.insert(target.name);
        kept = keyring.Store(KeyOf(target), QString::fromStdString(target.password)) && kept;
    }
    for (const Catalogue::Target& old : before) {
        if (!old.password.empty() && !withPassword.contains(old.name))
            keyring.Forget(KeyOf(old));
    }
    return kept;
}

}  // namespace App
