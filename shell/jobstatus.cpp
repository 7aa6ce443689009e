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
    {"2", "Applying to all devices", "正在套用到所有裝置", "正在应用到所有设备"},
    {"3", "Programming", "正在燒錄", "正在烧录"},
    {"4", "Verifying", "正在驗證", "正在验证"},
    {"5", "Backing up", "正在備份", "正在备份"},
    {"6", "Setting up the LAN module", "正在設定 LAN 模組", "正在设置 LAN 模块"},
    {"7", "Waiting for the restarting device", "正在等待裝置重新啟動", "正在等待设备重新启动"},
    {"8", "%s: %d %%", "%s：%d %%", "%s：%d %%"},
    {"9", "Working", "處理中", "处理中"},
    {"**", nullptr, nullptr, nullptr},
};
// clang-format on

std::string JobTitle(const std::string& name) {
    static const std::pair<const char*, int> kRows[] = {
        {kDetectJobName, 1}, {kApplyAllJobName, 2}, {kProgramJobName, 3}, {kVerifyJobName, 4},
        {kBackupJobName, 5}, {kLanSetupJobName, 6}, {kRebootJobName, 7},
    };
    for (const auto& [job, row] : kRows)
        if (name == job)
            return LocalText(g_JobStatusText, row);
    return LocalText(g_JobStatusText, 9);
}

CJobStatus::CJobStatus(QStatusBar* bar, CStatusProgress* progress,
                       std::function<void()> busyChanged)
    : m_bar(bar), m_progress(progress), m_busyChanged(std::move(busyChanged)) {}

void CJobStatus::OnJobStarted(const std::string& name) {
    m_strJob = name;
    m_strDetail.clear();
    m_iPercent = -1;
    Show();
    if (m_busyChanged)
        m_busyChanged();
}

void CJobStatus::OnJobEnded(const std::string&) {
    m_strJob.clear();
    m_strDetail.clear();
    m_iPercent = -1;
    m_strText.clear();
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
    if (m_strJob.empty())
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
