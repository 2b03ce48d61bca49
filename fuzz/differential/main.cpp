// vbs_difffuzz: a differential fuzzer for the engine. It generates programs (generator.h),
// runs each through vbsrun of a release build and of a sanitizer build, and keeps every
// program whose runs differ in output or exit code, that a sanitizer reports on, that crashes
// or that runs out of time. See fuzz/README.md.
#include "generator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Run
{
    QByteArray out;
    QByteArray err;
    int code = -1;
    bool timedOut = false;
    bool crashed = false;
};

// NAME=VALUE settings both runs get (--env), e.g. the engine core to run on, and the
// sanitizer build's run alone (--sanitized-env): two cores held against each other.
QStringList extraEnvironment;
QStringList sanitizedEnvironment;

Run runScript(const QString &vbsrun, const QString &script, int timeoutMs,
              const QStringList &own = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The same hash order in both builds, so that anything ordered by it compares equal.
    env.insert(u"QT_HASH_SEED"_s, u"0"_s);
    env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    env.insert(u"TZ"_s, u"UTC"_s);
    env.insert(u"ASAN_OPTIONS"_s, u"detect_leaks=1:allocator_may_return_null=1"_s);
    env.insert(u"UBSAN_OPTIONS"_s, u"print_stacktrace=1:halt_on_error=1"_s);
    for (const QString &setting : extraEnvironment + own) {
        const qsizetype eq = setting.indexOf(u'=');
        if (eq > 0)
            env.insert(setting.left(eq), setting.mid(eq + 1));
    }
    p.setProcessEnvironment(env);
    const QString dir = QFileInfo(script).absolutePath();
    p.setWorkingDirectory(dir);
    // Straight into files: nothing depends on this process reading pipes while it waits.
    const QString outFile = dir + u"/stdout"_s, errFile = dir + u"/stderr"_s;
    p.setStandardOutputFile(outFile);
    p.setStandardErrorFile(errFile);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(vbsrun, {script});
    Run r;
    if (!p.waitForStarted(10000)) {
        r.crashed = true;
        r.err = "could not start " + vbsrun.toLocal8Bit();
        return r;
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        r.timedOut = true;
    }
    auto contents = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    r.out = contents(outFile);
    r.err = contents(errFile);
    r.crashed = p.exitStatus() == QProcess::CrashExit;
    r.code = p.exitCode();
    return r;
}

// Why the two runs of one program are a finding, or an empty text.
QString verdict(const Run &rel, const Run &san)
{
    for (const QByteArray &marker :
         {QByteArray("ERROR: AddressSanitizer"), QByteArray("ERROR: LeakSanitizer"),
          QByteArray("runtime error:")})
        if (san.err.contains(marker))
            return u"sanitizer: "_s + QString::fromLatin1(marker);
    if (rel.timedOut || san.timedOut)
        return u"time-out"_s;
    if (rel.crashed || san.crashed)
        return u"crash"_s;
    if (rel.code != 0 && rel.code != 1)
        return u"exit code %1"_s.arg(rel.code);
    if (rel.code != san.code)
        return u"exit codes differ: %1 and %2"_s.arg(rel.code).arg(san.code);
    // The programs check their own shortcuts against the general path (see fastPathCheck).
    if (rel.out.contains("MISMATCH") || san.out.contains("MISMATCH"))
        return u"a shortcut computed another value than the general path"_s;
    if (rel.out != san.out)
        return u"standard output differs"_s;
    if (rel.err != san.err)
        return u"standard error differs"_s;
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cl;
    cl.setApplicationDescription(u"Runs generated programs on two builds of vbsrun."_s);
    cl.addHelpOption();
    QCommandLineOption release(u"release"_s, u"vbsrun of the release build."_s, u"path"_s);
    QCommandLineOption sanitized(u"sanitized"_s, u"vbsrun of the sanitizer build."_s, u"path"_s);
    QCommandLineOption seconds(u"seconds"_s, u"Time budget (default 60)."_s, u"n"_s, u"60"_s);
    QCommandLineOption count(u"count"_s, u"Stop after this many programs."_s, u"n"_s, u"0"_s);
    QCommandLineOption jobs(u"jobs"_s, u"Programs run at once (default 4)."_s, u"n"_s, u"4"_s);
    QCommandLineOption seed(u"seed"_s, u"First seed (default: from the clock)."_s, u"n"_s);
    QCommandLineOption keep(u"keep"_s, u"Folder for the programs found."_s, u"dir"_s,
                            u"difffuzz-found"_s);
    QCommandLineOption print(u"print"_s, u"Print the program of a seed and stop."_s, u"seed"_s);
    QCommandLineOption envOption(u"env"_s, u"A NAME=VALUE setting for both runs (repeatable)."_s,
                                 u"setting"_s);
    QCommandLineOption sanitizedEnvOption(
        u"sanitized-env"_s, u"A NAME=VALUE setting for the sanitizer build's run alone."_s,
        u"setting"_s);
    cl.addOptions({release, sanitized, seconds, count, jobs, seed, keep, print, envOption,
                   sanitizedEnvOption});
    cl.process(app);
    extraEnvironment = cl.values(envOption);
    sanitizedEnvironment = cl.values(sanitizedEnvOption);

    if (cl.isSet(print)) {
        const QByteArray text = difffuzz::generate(cl.value(print).toULongLong()).toUtf8();
        fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
        return 0;
    }
    if (!cl.isSet(release) || !cl.isSet(sanitized)) {
        fprintf(stderr, "vbs_difffuzz: --release and --sanitized are required\n");
        return 2;
    }
    // Absolute: each program runs in a folder of its own.
    const QString rel = QFileInfo(cl.value(release)).absoluteFilePath();
    const QString san = QFileInfo(cl.value(sanitized)).absoluteFilePath();
    for (const QString &exe : {rel, san}) {
        if (!QFileInfo(exe).isExecutable()) {
            fprintf(stderr, "vbs_difffuzz: %s is no program\n", qPrintable(exe));
            return 2;
        }
    }
    const qint64 budgetMs = cl.value(seconds).toLongLong() * 1000;
    const uint64_t maxPrograms = cl.value(count).toULongLong();
    const int nJobs = std::max(1, cl.value(jobs).toInt());
    const uint64_t first = cl.isSet(seed)
        ? cl.value(seed).toULongLong()
        : static_cast<uint64_t>(QDateTime::currentMSecsSinceEpoch());
    const QString keepDir = cl.value(keep);

    QTemporaryDir work;
    if (!work.isValid()) {
        fprintf(stderr, "vbs_difffuzz: no temporary folder\n");
        return 2;
    }
    std::atomic<uint64_t> next {first};
    std::atomic<uint64_t> done {0};
    std::atomic<int> found {0};
    std::atomic<int> unconfirmed {0};
    std::mutex report;
    QElapsedTimer clock;
    clock.start();

    auto worker = [&](int w) {
        // A folder of its own: a program may make files where it runs.
        const QString dir = work.path() + u"/w"_s + QString::number(w);
        QDir().mkpath(dir);
        const QString script = dir + u"/program.vbs"_s;
        while (clock.elapsed() < budgetMs) {
            const uint64_t s = next++;
            if (maxPrograms && s - first >= maxPrograms)
                break;
            const QByteArray text = difffuzz::generate(s).toUtf8();
            QFile f(script);
            if (!f.open(QIODevice::WriteOnly))
                break;
            f.write(text);
            f.close();
            const Run r = runScript(rel, script, 30000);
            const Run a = runScript(san, script, 120000, sanitizedEnvironment);
            ++done;
            const QString why = verdict(r, a);
            if (why.isEmpty())
                continue;
            // A finding must show again: the machine may have been short of memory or time.
            if (verdict(runScript(rel, script, 30000),
                        runScript(san, script, 120000, sanitizedEnvironment))
                    .isEmpty()) {
                ++unconfirmed;
                fprintf(stderr, "vbs_difffuzz: seed %llu: %s once, not again\n",
                        static_cast<unsigned long long>(s), qPrintable(why));
                continue;
            }
            ++found;
            std::lock_guard<std::mutex> lock(report);
            QDir().mkpath(keepDir);
            const QString base = keepDir + u"/difffuzz-"_s + QString::number(s);
            QFile::remove(base + u".vbs"_s);
            QFile::copy(script, base + u".vbs"_s);
            // What differed goes to standard error: the kept folder holds replayable programs
            // only.
            const QByteArray detail = "--- release: exit " + QByteArray::number(r.code) + "\n"
                + r.out.right(2000) + r.err.right(2000) + "\n--- sanitized: exit "
                + QByteArray::number(a.code) + "\n" + a.out.right(2000) + a.err.right(4000);
            fwrite(detail.constData(), 1, static_cast<size_t>(detail.size()), stderr);
            fprintf(stderr, "vbs_difffuzz: seed %llu: %s (kept as %s.vbs)\n",
                    static_cast<unsigned long long>(s), qPrintable(why), qPrintable(base));
        }
    };
    std::vector<std::thread> threads;
    for (int w = 0; w < nJobs; ++w)
        threads.emplace_back(worker, w);
    // A long run reports as it goes: it may be stopped before its end.
    std::atomic<bool> finished {false};
    std::thread progress([&] {
        qint64 next = 600000;
        while (!finished) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            if (clock.elapsed() >= next) {
                next += 600000;
                printf("vbs_difffuzz: %llu programs in %.0f s, %d found\n",
                       static_cast<unsigned long long>(done.load()), clock.elapsed() / 1000.0,
                       found.load());
                fflush(stdout);
            }
        }
    });
    for (std::thread &t : threads)
        t.join();
    finished = true;
    progress.join();
    printf("vbs_difffuzz: %llu programs in %.0f s from seed %llu, %d found, %d not repeated\n",
           static_cast<unsigned long long>(done.load()), clock.elapsed() / 1000.0,
           static_cast<unsigned long long>(first), found.load(), unconfirmed.load());
    return found > 0 ? 1 : 0;
}
