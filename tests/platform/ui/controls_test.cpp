/*
 * Tests for the form controls. FormBuilder places named controls at dialog-unit rectangles and
 * gives them spoken names and input pictures. Push buttons answer Enter, and template fonts map to
 * installed families. ValueComboBox keeps its items sorted and maps shown text to values, while
 * ValueListBox keeps its items in the order added. RadioButtonGroup makes its buttons release each
 * other and controls where Tab enters the group. Each test builds its own widgets. Keyboard tests
 * show the form and make it the active window before sending keys, so that focus and key events
 * reach the widgets.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/dialog_units.h"
#include "platform/ui/field_validator.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/radio_button_group.h"
#include "platform/ui/value_combo_box.h"
#include "platform/ui/value_list_box.h"
#include "platform/ui/window_style.h"

namespace vldx::ui {
namespace {

TEST(ControlsTest, TemplateControlsCarryTheirNamesPlacesAndSpokenNames)
{
    QWidget form;
    FormBuilder builder(&form);
    // The label's text loses its colon when it becomes the paired edit's spoken name, as the check
    // of "Case" shows.
    QLabel* label = builder.fixedText("FIXEDTEXT2", "Case:", {6, 6, 26, 13});
    QLineEdit* title = builder.singleLineEdit("CTITLE", {39, 6, 414, 12}, "@!");
    // The extra text after the picture becomes the edit's accessible description, not its spoken
    // name.
    QLineEdit* category = builder.singleLineEdit("CPASQKAT", {53, 246, 26, 12}, "!", "Pasquill Category");
    QPushButton* ok = builder.pushButton("OKBUTTON", "Save Case", {26, 270, 60, 13}, true);
    QCheckBox* check = builder.checkBox("EXCLUSIVCHECKBOX", "Exclusive use", {13, 123, 80, 11});
    FormBuilder::pairLabel(label, title);

    EXPECT_EQ(title->objectName(), QStringLiteral("CTITLE"));
    EXPECT_EQ(title->geometry(), dialogunits::toPixels(QRect(39, 6, 414, 12)));
    EXPECT_EQ(title->accessibleName(), QStringLiteral("Case"));
    EXPECT_EQ(category->accessibleDescription(), QStringLiteral("Pasquill Category"));
    // The picture's length limits the value as a field's width does: kept whole, refused by the check.
    category->insert(QStringLiteral("cd"));
    // Typing "cd" into a one-character "!" picture gives "CD": the letters become capitals and
    // both are kept.
    EXPECT_EQ(category->text(), QStringLiteral("CD"));
    // firstUnstorable finds a field on the form whose text its picture cannot store: here the
    // two-letter category.
    EXPECT_TRUE(firstUnstorable(&form).has_value());
    EXPECT_EQ(ok->accessibleName(), QStringLiteral("Save Case"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(check->accessibleName(), QStringLiteral("Exclusive use"));
    // The ampersand that marks the mnemonic letter is not spoken.
    EXPECT_EQ(spokenCaption(QStringLiteral("O&K")), QStringLiteral("OK"));
    // Everything from the tab onward, the shortcut text, is dropped, so "C&ut\tCTRL+X" is spoken
    // as "Cut".
    EXPECT_EQ(spokenCaption(QStringLiteral("C&ut\tCTRL+X")), QStringLiteral("Cut"));
    // Building on a form sets the form's font to the installed family that the template font maps
    // to.
    EXPECT_EQ(form.font().family(), style::installedFamily(QStringLiteral("MS Shell Dlg")));
}

TEST(ControlsTest, EnterPressesTheDefaultButtonOfAFormOutsideADialog)
{
    // With no default button, Enter in the edit must press nothing.
    for (const bool isDefault : {true, false}) {
        SCOPED_TRACE(isDefault);
        QWidget form;
        FormBuilder builder(&form);
        QLineEdit* edit = builder.singleLineEdit("NAME", {4, 4, 60, 12});
        QPushButton* ok = builder.pushButton("OKBUTTON", "OK", {4, 20, 50, 13}, isDefault);
        int presses = 0;
        QObject::connect(ok, &QPushButton::clicked, [&] { ++presses; });
        form.show();
        // The form must be the active window, or the key clicks never reach the focused edit.
        QApplication::setActiveWindow(&form);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        // Return and Enter each press the default button once, so two presses are expected when it
        // is default.
        QTest::keyClick(edit, Qt::Key_Enter);
        // A disabled default button is not pressed, so this third key leaves the count at 2.
        ok->setEnabled(false);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(presses, isDefault ? 2 : 0);
    }
}

// Enter on a focused push button presses that button, as in a native dialog:
// on Cancel it must not press the default OK and save what the user left.
TEST(ControlsTest, EnterOnAFocusedButtonPressesThatButtonNotTheDefault)
{
    for (const bool inDialog : {false, true}) {
        SCOPED_TRACE(inDialog ? "dialog" : "child form");
        // A QDialog handles Enter itself, and a plain widget relies on the builder's handling;
        // both must give the same result.
        std::unique_ptr<QWidget> form = inDialog ? std::make_unique<QDialog>() : std::make_unique<QWidget>();
        FormBuilder builder(form.get());
        QLineEdit* edit = builder.singleLineEdit("NAME", {4, 4, 60, 12});
        QPushButton* ok = builder.pushButton("OKBUTTON", "OK", {4, 20, 50, 13}, true);
        QPushButton* cancel = builder.pushButton("CANCELBUTTON", "Cancel", {60, 20, 50, 13});
        QCheckBox* check = builder.checkBox("EXCLUSIVCHECKBOX", "Exclusive use", {4, 36, 80, 11});
        QStringList pressed;
        for (QPushButton* button : {ok, cancel})
            QObject::connect(button, &QPushButton::clicked, [&pressed, button] { pressed << button->objectName(); });
        form->show();
        QApplication::setActiveWindow(form.get());
        const struct {
            QWidget* focus;
            const char* pressed;
        } cases[] = {{edit, "OKBUTTON"}, {ok, "OKBUTTON"}, {cancel, "CANCELBUTTON"}, {check, "OKBUTTON"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.focus->objectName().toStdString());
            pressed.clear();
            c.focus->setFocus();
            QTest::keyClick(c.focus, Qt::Key_Return);
            EXPECT_EQ(pressed.join(QLatin1Char(',')).toStdString(), c.pressed);
            // Return on a focused check box must press OK and never toggle the box.
            EXPECT_FALSE(check->isChecked());
        }
    }
}

TEST(ControlsTest, TemplateFontsMapToTheInstalledMetricCompatibleFamily)
{
    // All three template families resolve to the one installed family.
    for (const char* family : {"MS Shell Dlg", "Arial", "Microsoft Sans Serif"})
        EXPECT_EQ(style::installedFamily(QString::fromLatin1(family)), QStringLiteral("Liberation Sans")) << family;
    // The arguments after the family give a 12-point size, then bold and italic, as the checks
    // below show.
    const QFont bold = style::font(QStringLiteral("Microsoft Sans Serif"), 12, true, true);
    EXPECT_TRUE(bold.bold());
    EXPECT_TRUE(bold.italic());
    EXPECT_EQ(bold.pointSizeF(), 12.0);
}

TEST(ControlsTest, ComboBoxGivesTheValueOfTheShownTextAndKeepsItsItemsSorted)
{
    // This box sorts its items and accepts typed text; the box at 134 does neither.
    ValueComboBox combo(nullptr, true, true);
    combo.addValueItem("Winter set", "WINTER");
    combo.addValueItem("Autumn set", "AUTUMN");
    combo.addValueItem("Summer set", "SUMMER");
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Autumn set"));
    // Adding items selects none, so the value starts empty.
    EXPECT_EQ(combo.value(), QString());

    combo.setValue("SUMMER");
    EXPECT_EQ(combo.currentText(), QStringLiteral("Summer set"));
    EXPECT_EQ(combo.value(), QStringLiteral("SUMMER"));
    combo.setEditText("TYPED");
    // Typed text that names no item is given back as the value itself.
    EXPECT_EQ(combo.value(), QStringLiteral("TYPED"));

    ValueComboBox dropDown(nullptr, false, false);
    dropDown.addValueItem("B", "2");
    dropDown.addValueItem("A", "1");
    // Without sorting, items stay in the order they were added: "B" before "A".
    EXPECT_EQ(dropDown.itemText(0), QStringLiteral("B"));
    dropDown.setValue("NONE");
    // A value that no item carries leaves nothing chosen, and the value stays empty.
    EXPECT_EQ(dropDown.value(), QString());
}

// The items' texts read while a combo box is filled, as a case window fills
// one with every data-set name of a large table.
class ReadCountingModel : public QStandardItemModel {
public:
    // Counts every read of any role, so the test can bound how many item texts the box looks at
    // while placing new items.
    QVariant data(const QModelIndex& index, int role) const override
    {
        ++reads;
        return QStandardItemModel::data(index, role);
    }
    // Mutable because data() is const.
    mutable long reads = 0;
};

TEST(ControlsTest, ComboBoxPlacesEachItemWithoutReadingThemAll)
{
    constexpr int kItems = 2000;
    // Both orders are tried, so each new item lands at the end of the list in one run and at the
    // start in the other.
    for (const bool ascending : {true, false}) {
        SCOPED_TRACE(ascending ? "names in order" : "names in reverse order");
        ValueComboBox combo(nullptr, true, true);
        // Owned by the box, which does not take a model it is given.
        auto* model = new ReadCountingModel;
        // Parenting the model to the box deletes it with the box.
        model->setParent(&combo);
        combo.setModel(model);
        for (int i = 0; i < kItems; ++i) {
            // Five-digit zero padding makes text order match number order, for example "SET00042"
            // before "SET00100".
            const QString name = QStringLiteral("SET%1").arg(ascending ? i : kItems - 1 - i, 5, 10, QLatin1Char('0'));
            combo.addValueItem(name, name);
        }
        ASSERT_EQ(combo.count(), kItems);
        // Strictly ascending: no item is misplaced or duplicated in either order.
        for (int i = 1; i < kItems; ++i) ASSERT_LT(combo.itemText(i - 1), combo.itemText(i));
        EXPECT_EQ(combo.value(), QString());
        // A search of the sorted items reads some twelve per item; a walk
        // from the first, a thousand on average.
        EXPECT_LT(model->reads, 50L * kItems);
    }
}

// Items of texts equal but for letter case stay in the order they came, each
// after those it equals.
TEST(ControlsTest, ComboBoxPutsAnItemAfterThoseOfTheSameTextButForCase)
{
    ValueComboBox combo(nullptr, true, true);
    for (const char* text : {"b", "A", "B", "a", "c", "B"}) combo.addValueItem(text, QString(text) + "-value");
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i) texts << combo.itemText(i);
    // Traced in order: "b"; "A" goes before it; "B" after "b"; "a" after "A"; "c" at the end; the
    // second "B" after the first.
    EXPECT_EQ(texts, (QStringList{"A", "a", "b", "B", "B", "c"}));
}

TEST(ControlsTest, ListBoxKeepsTheOrderOfItsList)
{
    ValueListBox list;
    list.addValueItem("PKG-B", "B");
    list.addValueItem("PKG-A", "A");
    // -1 means no row is selected.
    EXPECT_EQ(list.selectedPosition(), -1);
    list.setCurrentRow(1);
    // Row 1 holds "PKG-A", the second item added, so the list does not sort.
    EXPECT_EQ(list.value(), QStringLiteral("A"));
    // Removes by position, leaving only "PKG-A".
    list.removeAt(0);
    EXPECT_EQ(list.count(), 1);
}

TEST(ControlsTest, RadioButtonsOfAGroupReleaseEachOtherAndGiveTheirValue)
{
    QWidget form;
    FormBuilder builder(&form);
    RadioButtonGroup* group =
        builder.radioButtonGroup("ANALYSISRADIOBUTTONGROUP", "Type of analysis:", {106, 49, 113, 67});
    QRadioButton* one = builder.radioButton("IANA1RADIOBUTTON", "Incident free only", {112, 62, 80, 11});
    QRadioButton* two = builder.radioButton("IANA2RADIOBUTTON", "Accident only", {112, 80, 80, 11});
    group->addButton(one, "1");
    group->addButton(two, "2");
    // The group's frame carries the name given to the builder.
    EXPECT_EQ(group->frame()->objectName(), QStringLiteral("ANALYSISRADIOBUTTONGROUP"));
    EXPECT_EQ(group->value(), QString());
    one->click();
    // Clicking the second button releases the first one.
    two->click();
    EXPECT_FALSE(one->isChecked());
    EXPECT_EQ(group->value(), QStringLiteral("2"));
    group->setValue("9");
    // A value no button carries leaves the group with an empty value.
    EXPECT_EQ(group->value(), QString());
}

// Tab enters a group at its pressed button, from either side and whoever
// pressed it, so that a Space there leaves the value as it is.
TEST(ControlsTest, TabEntersARadioGroupAtItsPressedButton)
{
    QWidget form;
    FormBuilder builder(&form);
    QLineEdit* before = builder.singleLineEdit("CTITLE", {6, 6, 100, 12});
    RadioButtonGroup* group = builder.radioButtonGroup("PASQUILLRADIOBUTTONGROUP", "Pasquill:", {6, 20, 100, 60});
    const char* const values[] = {"0", "1", "2"};
    std::vector<QRadioButton*> buttons;
    for (int i = 0; i < 3; ++i) {
        buttons.push_back(
            builder.radioButton(QStringLiteral("IPSQB%1RADIOBUTTON").arg(i), "Button", {12, 30 + 14 * i, 80, 11}));
        group->addButton(buttons.back(), values[i]);
    }
    QPushButton* after = builder.pushButton("OKBUTTON", "OK", {6, 90, 40, 13}, false);
    form.show();
    QApplication::setActiveWindow(&form);

    // Focuses the given widget, sends Tab (or Shift+Tab with the modifier), and returns where the
    // focus lands.
    const auto enter = [&](QWidget* from, Qt::KeyboardModifiers modifiers) {
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Tab, modifiers);
        return QApplication::focusWidget();
    };
    EXPECT_EQ(enter(before, Qt::NoModifier), buttons[0]);  // none pressed: the first
    group->setValue("1");
    EXPECT_EQ(enter(before, Qt::NoModifier), buttons[1]);
    QTest::keyClick(buttons[1], Qt::Key_Space);
    // Space on the already pressed button keeps the value at "1".
    EXPECT_EQ(group->value(), QStringLiteral("1"));
    buttons[2]->click();
    // A button pressed by a click, not by setValue, is also where Shift+Tab enters from below.
    EXPECT_EQ(enter(after, Qt::ShiftModifier), buttons[2]);
    group->setValue("0");
    EXPECT_EQ(enter(before, Qt::NoModifier), buttons[0]);
    // Entering from below with "0" pressed lands on the first button, not the last.
    EXPECT_EQ(enter(after, Qt::ShiftModifier), buttons[0]);
}

}  // namespace
}  // namespace vldx::ui
