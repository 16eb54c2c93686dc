# A workbook whose charts carry looks of their own: a bar chart with one series in a colour of
# its own and one in a theme colour (the theme's accents changed, so only the workbook's theme
# gives it), data labels, axis titles, a narrow gap and the legend below; and a line chart with a
# dashed, widened line, round markers, a smooth curve and no legend.
import re, sys, openpyxl
from openpyxl.chart import BarChart, LineChart, Reference
from openpyxl.chart.label import DataLabelList
from openpyxl.drawing.colors import SchemeColor
from openpyxl.drawing.fill import ColorChoice
from openpyxl.writer.theme import theme_xml

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Sales"
ws.append(["Month", "North", "South"])
for i, m in enumerate(["Jan", "Feb", "Mar", "Apr", "May"]):
    ws.append([m, 10 + i, 20 + 2 * i])
theme = re.sub(r'(<a:accent2>\s*<a:srgbClr val=")[0-9A-F]{6}', r"\g<1>8E44AD", theme_xml)
assert theme != theme_xml
wb.loaded_theme = theme.encode()

bar = BarChart()
bar.title = "By region"
bar.add_data(Reference(ws, min_col=2, min_row=1, max_col=3, max_row=6), titles_from_data=True)
bar.set_categories(Reference(ws, min_col=1, min_row=2, max_row=6))
bar.series[0].graphicalProperties.solidFill = "C0392B"
bar.series[0].graphicalProperties.line.solidFill = "000000"
bar.series[1].graphicalProperties.solidFill = ColorChoice(schemeClr=SchemeColor(val="accent2"))
bar.series[0].dLbls = DataLabelList()
bar.series[0].dLbls.showVal = True
bar.x_axis.title = "Month"
bar.y_axis.title = "Units"
bar.gapWidth = 40
bar.legend.position = "b"
ws.add_chart(bar, "E2")

line = LineChart()
line.title = "Trend"
line.add_data(Reference(ws, min_col=2, min_row=1, max_row=6), titles_from_data=True)
line.set_categories(Reference(ws, min_col=1, min_row=2, max_row=6))
s = line.series[0]
s.graphicalProperties.line.solidFill = "16A085"
s.graphicalProperties.line.width = 50800
s.graphicalProperties.line.dashStyle = "dash"
s.marker.symbol = "circle"
s.marker.size = 9
s.smooth = True
line.legend = None
ws.add_chart(line, "E20")
wb.save(sys.argv[1])
