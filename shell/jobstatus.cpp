#include "shell/jobstatus.h"

#include "link/common.h"
#include "session/busyflags.h"
#include "shell/statusprogress.h"

#include <QStatusBar>

#include <cstring>

namespace orv {

// clang-format off
const KeyedText g_JobStatusText[] = {
    {"1", "Detecting devices", "正在偵測裝置", "正在检测设备"},
    {"2", "Applying to the group's devices", "正在套用到群組的裝置", "正在应用到群组的设备"},
    {"3", "Programming", "正在燒錄", "正在烧录"},
    {"4", "Verifying", "正在驗證", "正在验证"},
    {"5", "Backing up", "正在備份", "正在备份"},
    {"6", "Setting up the LAN module", "正在設定 LAN 模組", "正在设置 LAN 模块"},
    {"7", "Waiting for the restarting device", "正在等待裝置重新啟動", "正在等待设备重新启动"},
    {"8", "%s: %d %%", "%s：%d %%", "%s：%d %%"},
    {"9", "Working", "處理中", "处理中"},
    {"10", "Applying the selected device's settings", "正在套用所選裝置的設定", "正在应用所选设备的设置"},
    // What the status says while a job's closing box is up, when the job did all it was asked.
    {"11", "Detection done", "偵測完成", "检测完成"},
    {"12", "Applied to the group's devices", "已套用到群組的裝置", "已应用到群组的设备"},
    {"13", "Programming done", "燒錄完成", "烧录完成"},
    {"14", "Verification done", "驗證完成", "验证完成"},
    {"15", "Backup done", "備份完成", "备份完成"},
    {"16", "LAN module set up", "LAN 模組設定完成", "LAN 模块设置完成"},
    {"17", "Device restarted", "裝置已重新啟動", "设备已重新启动"},
    {"18", "Done", "完成", "完成"},
    {"19", "Selected device's settings applied", "已套用所選裝置的設定", "已应用所选设备的设置"},
    {"20", "Disconnecting: waiting for the device's port to return to terminal mode",
     "正在中斷連線：等待裝置的連接埠回到終端模式", "正在断开连接：等待设备的端口回到终端模式"},
    {"21", "Disconnected", "已中斷連線", "已断开连接"},
    {"**", nullptr, nullptr, nullptr},
};
// clang-format on

namespace {

// A job by its runner name: the row of its title and the row of what the status says once it
// is done.
struct JobRows {
    const char* name;
    int title;
    int done;
};

const JobRows kJobRows[] = {
    {kDetectJobName, 1, 11},   {kApplyAllJobName, 2, 12}, {kApplyNodeJobName, 10, 19},
    {kProgramJobName, 3, 13},  {kVerifyJobName, 4, 14},   {kBackupJobName, 5, 15},
    {kLanSetupJobName, 6, 16}, {kRebootJobName, 7, 17},   {kDisconnectJobName, 20, 21},
};

} // namespace

std::string JobTitle(const std::string& name) {
    for (const JobRows& job : kJobRows)
        if (name == job.name)
            return LocalText(g_JobStatusText, job.title);
    return LocalText(g_JobStatusText, 9);
}

std::string JobDoneText(const std::string& name) {
    for (const JobRows& job : kJobRows)
        if (name == job.name)
            return LocalText(g_JobStatusText, job.done);
    return LocalText(g_JobStatusText, 18);
}

CJobStatus::CJobStatus(QStatusBar* bar, CStatusProgress* progress,
                       std::function<void()> busyChanged)
    : m_bar(bar), m_progress(progress), m_busyChanged(std::move(busyChanged)) {}

void CJobStatus::OnJobStarted(const std::string& name) {
    m_strJob = name;
    m_strDetail.clear();
    m_iPercent = -1;
    m_bFinished = false;
    Show();
    if (m_busyChanged)
        m_busyChanged();
}

void CJobStatus::OnJobFinished(const std::string& name, const JobEnd& end) {
    // The closing box comes next: what it says must not stand over a bar short of its end or a
    // count still running. A job that did all it was asked shows a full bar and says so; any
    // other end leaves the box to say what happened.
    m_bFinished = true;
    const bool done = end.bDone && !end.bStopped;
    if (m_progress) {
        m_progress->SetRange(0, 100);
        m_progress->SetPos(done ? 100 : 0);
    }
    m_iPercent = done ? 100 : -1;
    m_strText = done ? QString::fromStdString(JobDoneText(name)) : QString();
    if (!m_bar)
        return;
    if (m_strText.isEmpty())
        m_bar->clearMessage();
    else if (m_bar->currentMessage() != m_strText)
        m_bar->showMessage(m_strText);
}

void CJobStatus::OnJobEnded(const std::string&) {
    m_strJob.clear();
    m_strDetail.clear();
    m_iPercent = -1;
    m_bFinished = false;
    m_strText.clear();
    if (m_progress) {
        m_progress->SetRange(0, 100);
        m_progress->SetPos(0);
    }
    if (m_bar)
        m_bar->clearMessage();
    if (m_busyChanged)
        m_busyChanged();
}

void CJobStatus::OnJobProgress(int pos) {
    if (m_progress) {
        m_progress->SetRange(0, 100);
        m_progress->SetPos(pos);
    }
    m_iPercent = pos;
    Show();
}

void CJobStatus::OnJobProgressPermille(int permille) {
    if (m_progress) {
        m_progress->SetRange(0, 1000);
        m_progress->SetPos(permille);
    }
    m_iPercent = permille / 10;
    Show();
}

void CJobStatus::OnJobProgressUnknown() {
    if (m_progress)
        m_progress->SetRange(0, 0);
    m_iPercent = -1;
    Show();
}

void CJobStatus::OnJobStatus(const std::string& text) {
    if (m_strJob.empty()) {
        if (m_bar)
            text.empty() ? m_bar->clearMessage() : m_bar->showMessage(QString::fromStdString(text));
        return;
    }
    m_strDetail = text;
    Show();
}

void CJobStatus::Show() {
    // Once the job is over its text stays until the end: a page's bar reset in the end handler
    // moves the bar only.
    if (m_strJob.empty() || m_bFinished)
        return;
    // What the job says of itself names it already; otherwise its title and how far it is.
    std::string text = m_strDetail;
    if (text.empty()) {
        const std::string title = JobTitle(m_strJob);
        text = m_iPercent >= 0
                   ? FormatText(LocalText(g_JobStatusText, 8), title.c_str(), m_iPercent)
                   : title;
    }
    m_strText = QString::fromStdString(text);
    if (m_bar && m_bar->currentMessage() != m_strText)
        m_bar->showMessage(m_strText);
}

} // namespace orv
