/*
 * Paints the toolbar's standard pictures with QPainter calls, with no image files or fonts. A
 * table maps an image index to a short description and a drawing function; the drawings are put
 * together from helpers for shapes such as a page, a folder or a disk. Standard has ImageListFile
 * paint one cell per index and runs the matching table entry for it. Helpers set the pen and brush
 * they need and leave them changed, so a drawing sets its own again after calling one, and what is
 * painted later covers what came before.
 */
#include "ToolbarImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <functional>
#include <map>

namespace {

// Every drawing works on a 16 x 16 grid; the painter is scaled to the cell.
using TDraw = std::function<void(QPainter&)>;

// Fixed colours, which do not follow the program's palette.
const QColor kInk(50, 60, 80), kPaper(255, 255, 255), kBlue(40, 110, 200), kGreen(40, 150, 70), kRed(200, 50, 50),
    kYellow(240, 190, 40), kFolder(230, 180, 70), kGrey(120, 125, 135);

// Round caps reach half the pen's width beyond the ends of a line, so a stroke needs that much
// room to the edge of the grid.
QPen Pen(const QColor& C, double W = 1.0) {
    QPen p(C, W);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// A sheet whose upper right corner is folded over by 3 units. With the defaults it spans x = 3 to
// 13 and y = 1.5 to 14.5, and the cut runs from (10, 1.5) to (13, 4.5). W and H should be larger
// than 3, or the fold no longer fits.
void Page(QPainter& P, double X = 3, double Y = 1.5, double W = 10, double H = 13) {
    QPainterPath path;
    path.moveTo(X, Y);
    path.lineTo(X + W - 3, Y);
    path.lineTo(X + W, Y + 3);
    path.lineTo(X + W, Y + H);
    path.lineTo(X, Y + H);
    path.closeSubpath();
    P.setPen(Pen(kInk));
    P.setBrush(kPaper);
    P.drawPath(path);
    // The two strokes close the cut corner into a little triangle, the turned-over flap.
    P.drawLine(QPointF(X + W - 3, Y), QPointF(X + W - 3, Y + 3));
    P.drawLine(QPointF(X + W - 3, Y + 3), QPointF(X + W, Y + 3));
}

// N lines, 2 units apart, with Y as the first one: Note's call with Y = 5.5 and N = 3 draws at
// 5.5, 7.5 and 9.5. The pen stays grey afterwards.
void TextLines(QPainter& P, double X, double Y, int N, double W = 6) {
    P.setPen(Pen(kGrey));
    for (int i = 0; i < N; ++i) P.drawLine(QPointF(X, Y + i * 2), QPointF(X + W, Y + i * 2));
}

// The tab is the raised part on the left, at y = 3.5, and the body starts at y = 5. Half
// coordinates put a stroke of width 1 on whole pixels when the cell is 16 pixels wide.
void Folder(QPainter& P) {
    P.setPen(Pen(kInk));
    P.setBrush(kFolder);
    QPainterPath path;
    path.moveTo(1.5, 3.5);
    path.lineTo(6, 3.5);
    path.lineTo(7.5, 5);
    path.lineTo(14.5, 5);
    path.lineTo(14.5, 13.5);
    path.lineTo(1.5, 13.5);
    path.closeSubpath();
    P.drawPath(path);
    // Drawn over the filled shape to set the front flap off from the back.
    P.drawLine(QPointF(1.5, 7), QPointF(14.5, 7));
}

// X and Y are the upper left corner and S the side. The inner parts are fractions of S, so the
// same disk serves for the smaller ones in Save All and Save As.
void Disk(QPainter& P, double X = 2, double Y = 2, double S = 12) {
    P.setPen(Pen(kInk));
    P.setBrush(kBlue);
    P.drawRoundedRect(QRectF(X, Y, S, S), 1, 1);
    P.setBrush(kPaper);
    // The two rectangles are centred, with a fifth of S free on either side. With the defaults
    // they run from x = 4.4 to 11.6; the upper one hangs from the top edge, the lower one stands
    // on the bottom edge at y = 14.
    P.drawRect(QRectF(X + S * 0.2, Y, S * 0.6, S * 0.38));
    P.setBrush(QColor(220, 225, 235));
    P.drawRect(QRectF(X + S * 0.2, Y + S * 0.6, S * 0.6, S * 0.4));
}

// A and B serve for x and y alike, so the cross is square and lies on the grid's diagonal.
void Cross(QPainter& P, const QColor& C, double A = 4, double B = 12) {
    P.setPen(Pen(C, 2));
    P.drawLine(QPointF(A, A), QPointF(B, B));
    P.drawLine(QPointF(A, B), QPointF(B, A));
}

// X and Y are the centre and R the length of one arm. A plus at 11.5 with R = 2.5 reaches from 9
// to 14, and its round caps add another 0.8.
void Plus(QPainter& P, double X, double Y, double R, const QColor& C) {
    P.setPen(Pen(C, 1.6));
    P.drawLine(QPointF(X - R, Y), QPointF(X + R, Y));
    P.drawLine(QPointF(X, Y - R), QPointF(X, Y + R));
}

// The segments of a digit, drawn as strokes so that no font is needed.
void Digit(QPainter& P, int D, double X, double Y, double W, double H, const QColor& C) {
    // Bit s switches on lines[s]. The digit 7 has 0x07, so bits 0 to 2 draw the top and both
    // strokes on the right. D is not checked and has to be 0 to 9.
    static const int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // The corner points go row by row, left before right. Their letters name points, not segments.
    const QPointF a(X, Y), b(X + W, Y), c(X, Y + H / 2), d(X + W, Y + H / 2), e(X, Y + H), f(X + W, Y + H);
    // The order follows the bits above: top, upper right, lower right, bottom, lower left, upper
    // left, middle.
    const QLineF lines[7] = {{a, b}, {b, d}, {d, f}, {e, f}, {c, e}, {a, c}, {c, d}};
    P.setPen(Pen(C, 1.4));
    for (int s = 0; s < 7; ++s)
        if (kSegments[D] & (1 << s)) P.drawLine(lines[s]);
}

// A ribbon with a notch whose point is at (8, 11). A digit laid on it has to stay above that
// point.
void Flag(QPainter& P, const QColor& C) {
    P.setPen(Pen(kInk));
    P.setBrush(C);
    QPainterPath path;
    path.moveTo(3.5, 1.5);
    path.lineTo(12.5, 1.5);
    path.lineTo(12.5, 14.5);
    path.lineTo(8, 11);
    path.lineTo(3.5, 14.5);
    path.closeSubpath();
    P.drawPath(path);
}

// The lens is centred at (6, 6), and the sign inside reaches 2.2 to each side of it.
void Magnifier(QPainter& P, bool In) {
    P.setPen(Pen(kInk, 1.4));
    P.setBrush(kPaper);
    P.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    P.setPen(Pen(kInk, 2.4));
    P.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    P.setPen(Pen(kBlue, 1.4));
    P.drawLine(QPointF(3.8, 6), QPointF(8.2, 6));
    // The minus is common to both pictures; the second stroke turns it into a plus.
    if (In) P.drawLine(QPointF(6, 3.8), QPointF(6, 8.2));
}

// A sheet with its lower right corner cut off. The lines go last, both to lie on the fill and
// because TextLines changes the pen.
void Note(QPainter& P, const QColor& C) {
    P.setPen(Pen(kInk));
    P.setBrush(C);
    QPainterPath path;
    path.moveTo(2.5, 2.5);
    path.lineTo(13.5, 2.5);
    path.lineTo(13.5, 10);
    path.lineTo(10, 13.5);
    path.lineTo(2.5, 13.5);
    path.closeSubpath();
    P.drawPath(path);
    TextLines(P, 4.5, 5.5, 3, 6);
}

// Built on the first call and unchanged afterwards, so the pointers and references handed out stay
// valid. The drawings are stored as functions and run later, once per list, which is why they may
// not refer to variables of the builder.
const std::map<int, std::pair<const char*, TDraw>>& Table() {
    static const std::map<int, std::pair<const char*, TDraw>> table = [] {
        std::map<int, std::pair<const char*, TDraw>> t;
        // The table keeps bare pointers to the descriptions. They are literals, which live as long
        // as the program; text put together in the loop would need an owner.
        static const char* const kBookmarks[10] = {"bookmark 0", "bookmark 1", "bookmark 2", "bookmark 3",
                                                   "bookmark 4", "bookmark 5", "bookmark 6", "bookmark 7",
                                                   "bookmark 8", "bookmark 9"};
        // d is captured by value, because the drawing runs long after the loop has ended.
        for (int d = 0; d < 10; ++d)
            t[d] = {kBookmarks[d], [d](QPainter& P) {
                        Flag(P, QColor(90, 150, 230));
                        // The digit spans y = 3.5 to 9.5, so it stays on the ribbon above the
                        // notch.
                        Digit(P, d, 6, 3.5, 4, 6, kPaper);
                    }};
        t[ToolbarImages::Details] = {"details: more options", [](QPainter& P) {
                                         P.setPen(Pen(kInk, 1.6));
                                         // Two chevrons pointing down, one below the other: the
                                         // first goes from (4, 4) over (8, 7) to (12, 4), the
                                         // second is the same 5 units lower.
                                         for (double y : {4.0, 9.0}) {
                                             P.drawLine(QPointF(4, y), QPointF(8, y + 3));
                                             P.drawLine(QPointF(8, y + 3), QPointF(12, y));
                                         }
                                     }};
        t[ToolbarImages::Bookmark] = {"bookmark", [](QPainter& P) { Flag(P, QColor(90, 150, 230)); }};
        t[ToolbarImages::UserTool] = {"user tool", [](QPainter& P) {
                                          // A gear: eight teeth round a ring.
                                          P.setPen(Pen(kInk, 1.0));
                                          P.setBrush(QColor(150, 160, 175));
                                          QPainterPath gear;
                                          for (int k = 0; k < 8; ++k) {
                                              // Within this loop t is the transform and hides the
                                              // table of that name. Qt applies the call made last
                                              // first, so a tooth is turned about the origin and
                                              // then moved to the centre at (8, 8).
                                              QTransform t;
                                              t.translate(8, 8);
                                              t.rotate(k * 45.0);
                                              // The tooth reaches from 7.2 to 3.8 units off the
                                              // centre. Its inner end lies within the ring of
                                              // radius 5.2, so no gap opens between them.
                                              gear.addPolygon(t.map(QPolygonF(QRectF(-1.6, -7.2, 3.2, 3.4))));
                                          }
                                          gear.addEllipse(QPointF(8, 8), 5.2, 5.2);
                                          // Teeth and ring overlap, and under the default odd-even
                                          // rule the overlaps would become holes. The rule has to
                                          // be set before simplified(), which then merges all
                                          // parts into one outline without strokes inside.
                                          gear.setFillRule(Qt::WindingFill);
                                          P.drawPath(gear.simplified());
                                          // The hub is painted in the paper colour; it is not a
                                          // transparent hole.
                                          P.setBrush(kPaper);
                                          P.drawEllipse(QPointF(8, 8), 2.0, 2.0);
                                      }};
        // This index is written as a number, where the other single entries use the constants of
        // ToolbarImages.
        t[84] = {"folder", [](QPainter& P) { Folder(P); }};
        t[ToolbarImages::Remove] = {"remove", [](QPainter& P) { Cross(P, kRed); }};
        t[ToolbarImages::Script] = {"script", [](QPainter& P) {
                                        Page(P);
                                        P.setPen(Pen(kGreen, 1.3));
                                        // A prompt sign followed by a short line, placed in the
                                        // lower part of the sheet below the fold.
                                        P.drawLine(QPointF(5, 7), QPointF(7, 9));
                                        P.drawLine(QPointF(7, 9), QPointF(5, 11));
                                        P.drawLine(QPointF(8, 11), QPointF(11, 11));
                                    }};
        t[ToolbarImages::Clip] = {"clip", [](QPainter& P) {
                                      P.setPen(Pen(kInk, 1.3));
                                      // The path is open. With a brush set, Qt would fill it as if
                                      // its ends were joined.
                                      P.setBrush(Qt::NoBrush);
                                      QPainterPath path;
                                      path.moveTo(10, 4);
                                      path.lineTo(10, 11);
                                      // Angles count from three o'clock and a negative sweep runs
                                      // clockwise. This arc starts at (10, 11), passes the bottom
                                      // and ends at (5, 11), where the left side goes up.
                                      path.arcTo(QRectF(5, 8.5, 5, 5), 0, -180);
                                      path.lineTo(5, 3.5);
                                      // Starts at the left of its circle, passes the top and ends
                                      // on the right at x = 8.5, from where the inner wire goes
                                      // down to y = 10.5.
                                      path.arcTo(QRectF(5, 1.5, 3.5, 3.5), 180, -180);
                                      path.lineTo(8.5, 10.5);
                                      P.drawPath(path);
                                  }};
        const QColor notes[6] = {kYellow, QColor(150, 210, 110), QColor(120, 180, 240), QColor(240, 140, 140),
                                 QColor(200, 150, 230), QColor(240, 170, 90)};
        static const char* const kNotes[6] = {"note yellow", "note green", "note blue", "note red", "note violet",
                                              "note orange"};
        // The six notes take the indices Note1 to Note1 + 5, so these have to follow each other
        // without a gap. The colour is copied into the drawing because the array is gone when it
        // runs.
        for (int i = 0; i < 6; ++i)
            t[ToolbarImages::Note1 + i] = {kNotes[i], [c = notes[i]](QPainter& P) { Note(P, c); }};
        t[ToolbarImages::FullScreen] = {"full screen", [](QPainter& P) {
                                            P.setPen(Pen(kInk, 1.4));
                                            P.setBrush(QColor(220, 230, 245));
                                            P.drawRect(QRectF(2.5, 3.5, 11, 9));
                                            P.setPen(Pen(kBlue, 1.5));
                                            for (const auto& c : {std::pair{4.5, 5.5}, std::pair{11.5, 5.5},
                                                                  std::pair{4.5, 10.5}, std::pair{11.5, 10.5}}) {
                                                // The strokes point inwards, away from the edge. At
                                                // (4.5, 5.5) both steps are +2, giving ends at (6.5,
                                                // 5.5) and (4.5, 7.5); at (11.5, 10.5) both are -2.
                                                const double dx = c.first < 8 ? 2 : -2, dy = c.second < 8 ? 2 : -2;
                                                P.drawLine(QPointF(c.first, c.second), QPointF(c.first + dx, c.second));
                                                P.drawLine(QPointF(c.first, c.second), QPointF(c.first, c.second + dy));
                                            }
                                        }};
        t[ToolbarImages::New] = {"new document", [](QPainter& P) {
                                     Page(P);
                                     // The sign lies over the sheet's lower right corner and so
                                     // has to come after the sheet.
                                     Plus(P, 11.5, 11.5, 2.5, kGreen);
                                 }};
        t[ToolbarImages::Open] = {"open a file", [](QPainter& P) {
                                      Folder(P);
                                      P.setPen(Pen(kBlue, 1.4));
                                      // An arrow pointing up: the shaft ends at (8, 8.5), where
                                      // the two strokes of the head meet.
                                      P.drawLine(QPointF(8, 12), QPointF(8, 8.5));
                                      P.drawLine(QPointF(6.5, 10), QPointF(8, 8.5));
                                      P.drawLine(QPointF(9.5, 10), QPointF(8, 8.5));
                                  }};
        t[ToolbarImages::Save] = {"save", [](QPainter& P) { Disk(P); }};
        t[ToolbarImages::SaveAll] = {"save all", [](QPainter& P) {
                                         // The order decides which disk is in front. This one
                                         // covers 1 to 10 on both axes, the next 6 to 15 and hides
                                         // the corner between 6 and 10.
                                         Disk(P, 1, 1, 9);
                                         Disk(P, 6, 6, 9);
                                     }};
        t[ToolbarImages::SaveAs] = {"save as", [](QPainter& P) {
                                        // The disk ends at 12, which leaves room for the pen
                                        // stroke that runs out to the right of it.
                                        Disk(P, 1, 1, 11);
                                        P.setPen(Pen(kRed, 1.6));
                                        P.drawLine(QPointF(9, 14), QPointF(14.5, 8.5));
                                    }};
        t[ToolbarImages::Close] = {"close the document", [](QPainter& P) {
                                       Page(P);
                                       // Kept to 6 to 12, so that the cross stays inside the
                                       // sheet.
                                       Cross(P, kRed, 6, 12);
                                   }};
        t[ToolbarImages::Options] = {"options", [](QPainter& P) {
                                         P.setPen(Pen(kInk, 2.2));
                                         for (int i = 0; i < 8; ++i) {
                                             // fromPolar gives a line from the origin, and
                                             // translated moves both of its ends, so p2 is the tip
                                             // of the spoke as seen from the centre (8, 8).
                                             const QLineF spoke = QLineF::fromPolar(6.5, i * 45.0).translated(8, 8);
                                             P.drawLine(QLineF(QPointF(8, 8), spoke.p2()));
                                         }
                                         P.setPen(Pen(kInk));
                                         P.setBrush(kGrey);
                                         // Covers the inner part of the spokes up to a radius of
                                         // 4.5, so only their outer ends show as teeth. The spokes
                                         // therefore have to be drawn first.
                                         P.drawEllipse(QRectF(3.5, 3.5, 9, 9));
                                         P.setBrush(kPaper);
                                         P.drawEllipse(QRectF(6, 6, 4, 4));
                                     }};
        t[ToolbarImages::ColumnMode] = {"column selection", [](QPainter& P) {
                                            TextLines(P, 2, 3, 6, 12);
                                            P.setPen(Pen(kBlue));
                                            // The fill is translucent, so the lines of text show
                                            // through the selected column.
                                            P.setBrush(QColor(40, 110, 200, 90));
                                            P.drawRect(QRectF(5.5, 2, 5, 12));
                                        }};
        t[ToolbarImages::InsertMode] = {"insert or overwrite", [](QPainter& P) {
                                            P.setPen(Pen(kInk));
                                            P.setBrush(QColor(235, 235, 240));
                                            P.drawRoundedRect(QRectF(1.5, 4.5, 13, 7), 1.5, 1.5);
                                            P.setPen(Pen(kBlue, 1.6));
                                            P.drawLine(QPointF(5, 6.5), QPointF(5, 9.5));
                                            // Lies at the foot of the caret, where the next
                                            // character would go.
                                            P.drawLine(QPointF(7.5, 9.5), QPointF(11.5, 9.5));
                                        }};
        t[ToolbarImages::ZoomIn] = {"zoom in", [](QPainter& P) { Magnifier(P, true); }};
        t[ToolbarImages::ZoomOut] = {"zoom out", [](QPainter& P) { Magnifier(P, false); }};
        t[ToolbarImages::SpacesTabs] = {"show spaces and tabs", [](QPainter& P) {
                                            P.setPen(Pen(kInk));
                                            P.setBrush(kInk);
                                            // The points are centres. Filled and outlined in the
                                            // same colour, they look like solid dots a little
                                            // larger than the radius given.
                                            for (double x : {3.0, 6.0}) P.drawEllipse(QPointF(x, 5), 0.9, 0.9);
                                            P.setPen(Pen(kBlue, 1.3));
                                            P.drawLine(QPointF(2, 11), QPointF(13, 11));
                                            P.drawLine(QPointF(13, 11), QPointF(10.5, 9));
                                            P.drawLine(QPointF(13, 11), QPointF(10.5, 13));
                                        }};
        t[ToolbarImages::LineBreaks] = {"show line breaks", [](QPainter& P) {
                                            P.setPen(Pen(kBlue, 1.5));
                                            P.drawLine(QPointF(12, 3), QPointF(12, 10));
                                            // The arrow runs down at x = 12 and then left; both
                                            // strokes of the head start at its end, (4, 10).
                                            P.drawLine(QPointF(12, 10), QPointF(4, 10));
                                            P.drawLine(QPointF(4, 10), QPointF(6.5, 7.5));
                                            P.drawLine(QPointF(4, 10), QPointF(6.5, 12.5));
                                        }};
        t[ToolbarImages::Ruler] = {"ruler", [](QPainter& P) {
                                       P.setPen(Pen(kInk));
                                       P.setBrush(kYellow);
                                       P.drawRect(QRectF(1.5, 5.5, 13, 5));
                                       // Ticks stand at the odd positions 3 to 13. The remainder
                                       // by 4 is 1 for 5, 9 and 13, which get the long ones down
                                       // to 8.5; those at 3, 7 and 11 end at 7.5.
                                       for (int x = 3; x <= 13; x += 2)
                                           P.drawLine(QPointF(x, 5.5), QPointF(x, x % 4 == 1 ? 8.5 : 7.5));
                                   }};
        t[ToolbarImages::WordWrap] = {"word wrap", [](QPainter& P) {
                                          TextLines(P, 2, 3, 1, 11);
                                          P.setPen(Pen(kBlue, 1.4));
                                          QPainterPath path;
                                          path.moveTo(2, 7);
                                          path.lineTo(11, 7);
                                          // Half a circle of radius 2 around (11, 9), clockwise
                                          // from its top at (11, 7) to its bottom at (11, 11). It
                                          // thereby joins the line going right to the one coming
                                          // back.
                                          path.arcTo(QRectF(9, 7, 4, 4), 90, -180);
                                          path.lineTo(7, 11);
                                          // Without this a brush left from before would fill the
                                          // bend.
                                          P.setBrush(Qt::NoBrush);
                                          P.drawPath(path);
                                          P.drawLine(QPointF(7, 11), QPointF(9, 9.5));
                                          P.drawLine(QPointF(7, 11), QPointF(9, 12.5));
                                          // Comes after the arrow because TextLines replaces the
                                          // blue pen.
                                          TextLines(P, 2, 14, 1, 5);
                                      }};
        t[ToolbarImages::NewFolder] = {"new folder", [](QPainter& P) {
                                           Folder(P);
                                           // Placed on the folder's front, below the line at y =
                                           // 7; it reaches from 7.5 to 12.5 in height.
                                           Plus(P, 11, 10, 2.5, kGreen);
                                       }};
        t[ToolbarImages::Back] = {"back", [](QPainter& P) {
                                      P.setPen(Pen(kBlue, 2));
                                      // The shaft ends at (3, 8), and both strokes of the head
                                      // start from there.
                                      P.drawLine(QPointF(13, 8), QPointF(3, 8));
                                      P.drawLine(QPointF(3, 8), QPointF(7, 4));
                                      P.drawLine(QPointF(3, 8), QPointF(7, 12));
                                  }};
        t[ToolbarImages::History] = {"history", [](QPainter& P) {
                                         P.setPen(Pen(kInk, 1.3));
                                         P.setBrush(kPaper);
                                         P.drawEllipse(QRectF(1.5, 1.5, 13, 13));
                                         P.setPen(Pen(kBlue, 1.5));
                                         // The two hands start at the centre of the dial; the one
                                         // pointing up is the longer.
                                         P.drawLine(QPointF(8, 8), QPointF(8, 4));
                                         P.drawLine(QPointF(8, 8), QPointF(11, 9.5));
                                     }};
        t[ToolbarImages::Favourite] = {"favourite", [](QPainter& P) {
                                           QPolygonF star;
                                           for (int i = 0; i < 10; ++i)
                                               star << QLineF::fromPolar(i % 2 ? 3 : 7, 90 + i * 36.0).translated(8, 8.5).p2();
                                           P.setPen(Pen(QColor(170, 120, 20)));
                                           P.setBrush(kYellow);
                                           P.drawPolygon(star);
                                       }};
        return t;
    }();
    return table;
}

}  // namespace

namespace ToolbarImages {

// Returns a literal from the table, or an empty string for an index without a drawing. It is not
// null, and the caller does not free it.
const char* Shows(int Index) {
    const auto it = Table().find(Index);
    return it == Table().end() ? "" : it->second.first;
}

// The highest index plus one, not the number of entries: the table has gaps, and a list must be
// long enough for its last index. The table is filled when it is built, so rbegin() is valid.
int Count() { return Table().rbegin()->first + 1; }

TImageList Standard(int Size) {
    // An index without a drawing stays transparent.
    TImageList list = ImageListFile::Drawn(Size, Count(), [](QPainter& P, int Index) {
        // Gaps in the numbering come through here as well. The lookup uses find, which leaves the
        // table as it is when the index is missing.
        if (const auto it = Table().find(Index); it != Table().end()) it->second.second(P);
    });
    list.Name = ImageListFile::ComponentName(Size, Size);
    return list;
}

}  // namespace ToolbarImages
