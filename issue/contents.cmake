# What issue six is made of, in the archive's order: the screen furniture and
# fonts, the articles (their sources in articles/), then the inline pictures
# of the articles; and the three modules that lie beside the archive.
set(QRX_ISSUE_ASSETS
  font3.pcx knark.pcx bak5.jpg sng1.jpg sng2.jpg sng3.jpg topa.jpg bunn6.jpg
  scroll.pcx dot.pcx music.jpg quit.jpg over.jpg)
set(QRX_ISSUE_ARTICLES
  charts.txt demos.txt editor.txt fire.txt fixed.txt intros.txt klonk.txt klover.txt letters.txt
  musicdsk.txt news.txt plasma.txt samples.txt tagguide.txt tracking.txt tunnel.txt vector.txt walrus.txt)
set(QRX_ISSUE_PICTURES plasma.jpg tunnel.jpg tracker.jpg party.jpg cube.jpg)
set(QRX_ISSUE_MODULES aurora.xm lagoon.xm stomper.xm)
