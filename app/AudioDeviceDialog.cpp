/*
 * Builds the modal audio device dialog: two combo boxes filled from the IAudioOutput at
 * construction, labels with mnemonic buddies and a vertical OK/Cancel column. Picking a driver
 * type refills the device list for that host API, trying to keep the shown device. accept hands
 * both texts to ApplyAudioOutputChoice before closing, while Cancel changes nothing.
 */
#include "app/AudioDeviceDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/AudioOutputSettings.h"
#include "foundation/MessageTable.h"

CAudioDeviceDialog::CAudioDeviceDialog(IAudioOutput& output, QWidget* parent)
    : QDialog(parent), m_output(output), m_driver(new QComboBox(this)), m_device(new QComboBox(this)) {
    // Only the title follows the message table's language; the labels stay English.
    const bool japanese = CMessageTable::Instance().Language() == CMessageTable::kJapanese;
    setWindowTitle(japanese ? QString::fromUtf8("オーディオ機器の設定") : QStringLiteral("Set Up Audio Device"));
    setObjectName("audioDeviceDialog");
    m_driver->setObjectName("driverType");
    m_device->setObjectName("outputDevice");
    m_driver->setMinimumWidth(200);
    m_device->setMinimumWidth(300);

    auto* driverLabel = new QLabel(QStringLiteral("&Driver Type:"), this);
    driverLabel->setBuddy(m_driver);
    auto* deviceLabel = new QLabel(QStringLiteral("&Output Device:"), this);
    deviceLabel->setBuddy(m_device);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(driverLabel, 0, 0);
    grid->addWidget(m_driver, 1, 0, Qt::AlignLeft);
    grid->addWidget(deviceLabel, 2, 0);
    grid->addWidget(m_device, 3, 0);
    // The buttons span all four rows of the second column, top-aligned.
    grid->addWidget(buttons, 0, 1, 4, 1, Qt::AlignTop);
    // Tab goes from the buttons to the driver list, then on to the device list.
    setTabOrder(buttons, m_driver);
    setTabOrder(m_driver, m_device);

    FillNameComboBox(*m_driver, m_output.HostApiNames(), m_output.HostApiName());
    // The devices are those of the current host API, with the player's current device selected
    // when listed.
    FillNameComboBox(*m_device, m_output.OutputDeviceNamesOf(m_output.HostApiName()), m_output.DeviceName());
    // Only the user's choice of a driver type refills the devices.
    connect(m_driver, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnDriverTypeChange(); });
}

void CAudioDeviceDialog::FillNameComboBox(QComboBox& combo, const std::vector<std::string>& names,
                                          const std::string& name) {
    combo.clear();
    for (const std::string& entry : names)
        combo.addItem(QString::fromStdString(entry));
    // With no match the first entry is selected. An empty list leaves no selection, which
    // ControlText reads as an empty name.
    combo.setCurrentIndex(NameSelectionIndex(names, name));
}

std::string CAudioDeviceDialog::ControlText(const QComboBox& combo) {
    return combo.currentIndex() < 0 ? std::string() : combo.currentText().toStdString();
}

// Example: devices A and B are shown with B selected. If the new host API lists B, B stays
// selected; otherwise its first device is.
void CAudioDeviceDialog::OnDriverTypeChange() {
    const std::string hostApi = ControlText(*m_driver);
    const std::string shown = ControlText(*m_device);
    FillNameComboBox(*m_device, m_output.OutputDeviceNamesOf(hostApi), shown);
}

void CAudioDeviceDialog::accept() {
    // The choice is applied before the base accept closes the dialog.
    ApplyAudioOutputChoice(m_output, ControlText(*m_driver), ControlText(*m_device));
    QDialog::accept();
}
