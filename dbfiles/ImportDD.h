#pragma once

// The directory enciphering window: in mode "Export" (gFormResult) it has
// Sealbox3 encipher the district's directory database into its ".dbe" file;
// in mode "Import" it takes a chosen ".dbe" file of the district and has
// Sealbox3 make the directory database from it, keeping a dated backup of
// the one it replaces. The key is kept in the keyring.

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace kb {

class DrawingBox;

class ImportDD : public QDialog {
    Q_OBJECT
public:
    explicit ImportDD(QWidget* parent = nullptr);
    ~ImportDD() override;

    QWidget* Picture1 = nullptr;
    QLabel* Label1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label3 = nullptr;
    DrawingBox* Picture2 = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* cmdGo = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTimer* Timer1 = nullptr;

    void Form_Load();
    void Form_KeyDown(int KeyCode, int Shift);
    void Form_Unload();
    void cmdGo_Click();
    void cmdCancel_Click();
    void Timer1_Timer();
    void Export();
    void Install();
    QString NameBackup();
    void Paintcontrols();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void startProgress(const QString& text);
    void stopProgress(const QString& text);
    bool runHelper(const QString& source, QString& reason);

    QString baseName_;
    QString key_;
    QString progressText_;
    double blockWidth_ = 0;
    double position_ = 0;
    bool running_ = false;
    bool cancelled_ = false;
};

} // namespace kb
