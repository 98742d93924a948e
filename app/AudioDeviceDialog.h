#pragma once
// The modal "Set Up Audio Device" dialog: a driver type (host API) list and an output device list
// read from the audio output when it opens. Changing the driver type refills the devices, keeping
// the shown name when the new host API has it; only OK applies the choice and stores it.
#include <QDialog>
#include <string>
#include <vector>

class IAudioOutput;
class QComboBox;

class CAudioDeviceDialog : public QDialog {
public:
    explicit CAudioDeviceDialog(IAudioOutput& output, QWidget* parent = nullptr);

    QComboBox* DriverCombo() const { return m_driver; }
    QComboBox* DeviceCombo() const { return m_device; }

    // Empties the combo, adds the names in order and selects NameSelectionIndex of the name.
    static void FillNameComboBox(QComboBox& combo, const std::vector<std::string>& names, const std::string& name);
    // The selected entry's text; empty when nothing is selected.
    static std::string ControlText(const QComboBox& combo);

    void OnDriverTypeChange();
    void accept() override;

private:
    IAudioOutput& m_output;
    QComboBox* m_driver;
    QComboBox* m_device;
};
